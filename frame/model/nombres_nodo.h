#pragma once

#include "frame/model/indexed_array.h"
#include "frame/model/modelo_base.h"
#include "frame/model/result_store.h"

#include <array>

// A kind of structure names the three degrees of freedom of a node its own way, in the solver's
// order, four times over: the displacements of a node, the reactions of a restraint, the
// settlements and the springs a restraint is given. FRAME_NOMBRES_NODO declares, in the kind's
// namespace and over its MaxResultados and MaxApoyos,
//   TResNodo      a node's result block, its values read by the names `desplazamientos`;
//   TReacciones   the reactions of slot s and restraint r, read by the names `reacciones`;
//   TCedimientos  the settlements per restraint, one list for each name of `cedimientos`;
//   TResortes     the springs per restraint, one list for each name of `resortes`;
//   NombresApoyo  what the kind derives from beside frame::TipoEstructura: the member pointers of
//                 the settlement and spring lists in that order (Cedimiento, Resorte);
// e.g. FRAME_NOMBRES_NODO((DX, DY, Giro), (RX, RY, RM), (CX, CY, CG), (KX, KY, KG)).
#define FRAME_LISTA(...) __VA_ARGS__
#define FRAME_APLICA(macro, ...) macro(__VA_ARGS__)
#define FRAME_MIEMBROS_3(T, a, b, c) &T::a, &T::b, &T::c
#define FRAME_NOMBRES_NODO(desplazamientos, reacciones, cedimientos, resortes)                                       \
    struct TResNodo : frame::ValueBlock<3> {                                                                         \
        FRAME_NOMBRES_3 desplazamientos                                                                              \
    };                                                                                                               \
    struct TReacciones : frame::ReactionTable<3, MaxResultados, MaxApoyos> {                                         \
        FRAME_REACCIONES reacciones                                                                                  \
    };                                                                                                               \
    struct TCedimientos : frame::ListaPorApoyo<MaxApoyos> {                                                          \
        frame::Array1<float, MaxApoyos> FRAME_LISTA cedimientos;                                                     \
    };                                                                                                               \
    struct TResortes : frame::ListaPorApoyo<MaxApoyos> {                                                             \
        frame::Array1<float, MaxApoyos> FRAME_LISTA resortes;                                                        \
    };                                                                                                               \
    struct NombresApoyo {                                                                                            \
        static constexpr std::array Cedimiento{FRAME_APLICA(FRAME_MIEMBROS_3, TCedimientos, FRAME_LISTA cedimientos)}; \
        static constexpr std::array Resorte{FRAME_APLICA(FRAME_MIEMBROS_3, TResortes, FRAME_LISTA resortes)};        \
    };
