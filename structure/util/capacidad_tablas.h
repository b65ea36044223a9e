#pragma once

#include <stdexcept>
#include <string_view>

namespace shared {

// A value that the table field it is written to cannot hold, refused when it is written. The check
// of the project text refuses the values it reads before that; a value the model works out from
// them (a self weight) may still meet it.
class ValorNoCabe : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What the project tables can hold. The check of the project text asks before a value reaches the
// model, so that a value no table field could store is refused on the line that gives it instead
// of failing when the model is copied into the tables. Each program's data module answers from
// its table schemas.
class CapacidadTablas {
public:
    virtual ~CapacidadTablas() = default;

    // Whether `valor` fits field `campo` of the table that the data module names `tabla` ("TzNod",
    // "corx").
    virtual bool Cabe(std::string_view tabla, std::string_view campo, double valor) const = 0;
};

} // namespace shared
