#pragma once

#include "frame/model/kantra.h"
#include "frame/util/model_queries.h"

namespace ktx {

// The plane-frame model as the expression evaluator asks it (NNO, CNO, NBA, CBA, COX, COY).
class KantraQueries : public frame::ModelQueries {
public:
    explicit KantraQueries(const TKantra& modelo) : modelo_(modelo) {}

    int NodeCount() const override;
    int BarCount() const override;
    int NodeNumberAt(int index) const override;
    int BarNumberAt(int index) const override;
    int FindNode(int number) const override;
    double NodeXAt(int index) const override;
    double NodeYAt(int index) const override;

private:
    const TKantra& modelo_;
};

} // namespace ktx
