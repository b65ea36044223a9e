#pragma once

#include "frame/core/ktx_base.h"
#include "frame/core/ktx_tablas_calculo.h"
#include "structure/model/model_tables.h"

#include <functional>

namespace ktx {

// The project store as the main window, the checker and the calculation reach it (the data
// module implements it): the project's lifecycle (open, close, store the state), the copy of a
// checked model into the tables the views show, the design tables of the member design, and the
// load tables the model writes while a text is checked and the hypothesis and result tables of a
// calculation.
class AlmacenProyecto {
public:
    virtual ~AlmacenProyecto() = default;

    // The model whose structure and results the store keeps and reads back.
    virtual void UsaModelo(TKantra* modelo) = 0;
    virtual ModelTables& TablasModelo() = 0;
    virtual TablasCalculo& TablasDeCalculo() = 0;

    // Opens the project the context names (DirProyecto, NombreProyecto) and, for a calculated
    // project, reads the model and its results back; the project's state from the stored one (a
    // state below 10 reads as 0). A failure leaves the project not open (AperturaFallida).
    virtual int AbreProyecto() = 0;
    // The last opening failed: nothing of the project is open, and nothing is written for it.
    virtual bool AperturaFallida() const = 0;
    // Stores the project's state `estado` and closes the project: a calculated project (state 10
    // or more) keeps its results, any other loses them and is rebuilt from its text by the next
    // check. The state stored.
    virtual int CierraProyecto(int estado) = 0;
    // Stores the project's state `estado` and the model's calculation options with the open
    // project, doing `mientrasSincroniza` while the disk confirms the tables; the project's state
    // from now on (lower when the results could not be stored).
    virtual int GuardaEstado(int estado, const std::function<void()>& mientrasSincroniza = {}) = 0;
    // The project is only shown: nothing of it is written.
    virtual bool SoloLectura() const = 0;
    // Copies a checked model into the tables the views show.
    virtual void CopiaModelo() = 0;
    // Fills the design table of the concrete (steel) bars; the number of such bars.
    virtual int ArmaDimH() = 0;
    virtual int ArmaDimA() = 0;
};

} // namespace ktx
