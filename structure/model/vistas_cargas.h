#pragma once

namespace shared {

// What a check asks of the data module around the node loads it writes: the views of the node-load
// table are held still, and refreshed once when let go again; as often let go as held. Tables no
// view follows have nothing to hold. A module may keep back the loads written while the views are
// held: TerminaCargas, called once the check has given its last load and before the views are let
// go, writes them and raises should that fail; views let go without it leave the table holding
// them whole or none of them, and never raise.
class VistasDeCargas {
public:
    virtual ~VistasDeCargas() = default;
    virtual void DetieneVistasCargas() {}
    virtual void TerminaCargas() {}
    virtual void ReanudaVistasCargas() {}
};

// Holds the views of the node-load table still while a check writes its loads one by one: each
// load then goes straight to the table, and the views are refreshed once, however the check ends.
class VistasCargasDetenidas {
public:
    explicit VistasCargasDetenidas(VistasDeCargas& tablas) : tablas_(tablas) { tablas_.DetieneVistasCargas(); }
    ~VistasCargasDetenidas() { tablas_.ReanudaVistasCargas(); }
    VistasCargasDetenidas(const VistasCargasDetenidas&) = delete;
    VistasCargasDetenidas& operator=(const VistasCargasDetenidas&) = delete;

    void TerminaCargas() { tablas_.TerminaCargas(); }

private:
    VistasDeCargas& tablas_;
};

} // namespace shared
