#pragma once

#include "structure/util/model_queries.h"

#include <array>
#include <cstdint>
#include <numbers>
#include <string_view>

namespace shared {

// Evaluator of the arithmetic written in the fields of the project text: numbers, + - * /, powers
// "^", factorials "!", the brackets ( [ {, implicit products (2PI, 2(3), (2)3), unit words that
// convert into the user's current units, queries of the structure model and functions.
//
// Error codes of EvaluaExpresion (the result is 0 whenever the code is not 0):
//   1 a character the language does not allow      6 factorial of a negative or fractional value
//   2 an operand or the end was expected            7 overflow
//   3 a bracket opened and not closed               8 argument outside the domain
//   4 a malformed number                            9 division by zero
//   5 a name that is not a word of the evaluator
class ExpressionEvaluator {
public:
    // The words of the evaluator, in the order of its table: units, model queries, the constant
    // PI and the functions. A field name that is one of them is never a variable.
    static constexpr std::array<std::string_view, 38> Claves = {
        "CM",   "MM",   "M",    "T",    "KG",   "RAD",  "GRAD", "NNO",  "CNO",  "NBA",
        "CBA",  "PI",   "COX",  "COY",  "COZ",  "INT",  "ABS",  "SQRT", "SQR",  "LNG",
        "LOG",  "EXP",  "FACT", "SINH", "COSH", "TANH", "SECH", "CSCH", "COTH", "SIN",
        "COS",  "TAN",  "SEC",  "CSC",  "COT",  "ASIN", "ACOS", "ATAN"};

    // Model units (tonnes, metres, radians) in one user unit of force, length and angle. A factor
    // whose magnitude is below 1e-6 is taken, and left, as 1.
    double FactorF = 1.0;
    double FactorL = 1.0;
    double FactorG = std::numbers::pi / 180.0;

    // The model that NNO, CNO, NBA, CBA, COX and COY read; without one they read as an empty model.
    const ModelQueries* Modelo = nullptr;

    // Evaluates the text (case does not matter). Numbers are read in full double precision,
    // whatever the locale. The position is 0 without error, else the 1-based index of the
    // character where the error was found.
    double EvaluaExpresion(std::string_view texto, int32_t& error, int32_t& posicion);
};

} // namespace shared
