#pragma once

namespace shared {

// What the expression evaluator may ask of the program's structure model (the words NNO, CNO,
// NBA, CBA and the functions COX, COY, and COZ in a model that has depth). Nodes and bars are addressed by index 1..count; their
// user numbers ascend with the index. The model of each program implements it.
class ModelQueries {
public:
    virtual ~ModelQueries() = default;

    virtual int NodeCount() const = 0;
    virtual int BarCount() const = 0;
    // User number of the node (bar) at index 1..count.
    virtual int NodeNumberAt(int index) const = 0;
    virtual int BarNumberAt(int index) const = 0;
    // Index of the node with this user number (0..65535), 0 when there is none.
    virtual int FindNode(int number) const = 0;
    // Coordinates in metres of the node at index 1..count.
    virtual double NodeXAt(int index) const = 0;
    virtual double NodeYAt(int index) const = 0;
    // A model in space has a Z coordinate: COZ then reads it; in a plane model COZ gives its
    // argument back.
    virtual bool HasZ() const { return false; }
    virtual double NodeZAt(int /*index*/) const { return 0.0; }
};

} // namespace shared
