#pragma once

// A project opened, its state stored and the project closed through its data module as the main
// window does it: the window keeps the project's state in shared::EstadoProyecto, which the views
// read, gives it to each storing and keeps the one it gets back.

#include "structure/util/project_context.h"

namespace testsupport {

// A project that cannot be opened is uncalculated.
template <class Modulo> void AbreProyecto(Modulo& dm)
{
    shared::EstadoProyecto = 0;
    shared::EstadoProyecto = dm.AbreProyecto();
}

template <class Modulo> void GuardaEstado(Modulo& dm)
{
    shared::EstadoProyecto = dm.GuardaEstado(shared::EstadoProyecto);
}

template <class Modulo> void CierraProyecto(Modulo& dm)
{
    shared::EstadoProyecto = dm.CierraProyecto(shared::EstadoProyecto);
}

} // namespace testsupport
