#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "structure/lang/variables.h"

namespace shared {

// Text helpers of the project text language, shared by the checkers of the three programs.

// True when `texto` is a plain decimal number: optional sign, digits with an optional point (at
// least one digit), optional exponent "E" with optional sign and digits. Its value goes to `valor`
// when given. A number beyond the range of a double is not plain.
bool EsNumeroSimple(std::string_view texto, double* valor = nullptr);

// A plain number read, and whether its text is written just as AgregaEntero (`comoEntero`) or
// AgregaGeneral (`comoGeneral`) writes its value, so that a report may copy it instead: a sign only
// before a number other than 0, no zero before its first digit nor after its last decimal, no
// exponent, at most 15 digits besides the 0 before the point of a number below 1, and no more than
// three zeros between the point and the first digit of such a number. Others are left to the
// writers. Such a text is the one the writers write: its value is the decimal nearest to it, whose
// fewest decimals are its own, so that they write its digits again.
struct NumeroLeido {
    double valor = 0.0;
    bool comoEntero = false;
    bool comoGeneral = false;
};
// EsNumeroSimple, telling also how the number is written; `numero` is left as it was when the text
// is no plain number.
bool LeeNumeroSimple(std::string_view texto, NumeroLeido& numero);

// A whole number written just as AgregaEntero writes it: "0", or an optional "-" and at most 15
// digits, the first of them not 0. The fields of most lines are such, and are read here without
// the general reading; any other text gives false and leaves `valor` as it was. Whatever this reads,
// LeeNumeroSimple reads as the same value and tells written as a whole number.
bool LeeEnteroEscrito(std::string_view texto, double& valor);

// A text line with its commas taken out where they cannot change a number: a comma before a blank
// or at the end of the line ("1, 2.5, 0") and a thousands separator (a digit before it, exactly three
// digits after it: "1,500", "2,100,000.5"). Every other comma ("2,5", "1,2.5") stays, so the field
// holding it fails its type instead of being read as another number.
std::string QuitaComas(std::string_view linea);
// The same for a reader of every line in turn: the line itself when it loses no comma, else the
// line written into `limpia`, whose room is kept from one line to the next.
std::string_view QuitaComas(std::string_view linea, std::string& limpia);

// Why a field that holds a comma QuitaComas left is no number, as the check tells it: that the
// comma separates no decimals and the field to write in its place when a point there makes a
// plain number ("2,5": write "2.5"), else that it separates neither decimals nor fields.
std::string MotivoComa(std::string_view campo);

// Byte position of the first "//" of a line, std::string::npos when there is none.
std::size_t InicioComentario(std::string_view linea);

// Most fields a line is counted to have; the rest of a longer line is left out.
inline constexpr int MaxCamposLinea = 255;

// Splits a line (its commas already taken out) into its fields: the runs of non-blank characters
// before its first "//", upper-cased (ASCII letters only). The first `guardados` go to `campos`,
// which is left holding just those and whose strings keep their room from one line to the next.
// Returns how many fields the line has, at most MaxCamposLinea.
int CortaCampos(std::string_view linea, std::size_t guardados, std::vector<std::string>& campos);

// The whole part of v (truncated toward zero) written as a whole number.
std::string TextoEntero(double v);
// v in the general format with up to 15 significant digits, "." as decimal point.
std::string TextoGeneral(double v);
// The texts of TextoEntero and TextoGeneral written at the end of `destino`.
void AgregaEntero(std::string& destino, double v);
void AgregaGeneral(std::string& destino, double v);
// v with every digit it holds (shortest text that reads back as v), "." as decimal point.
std::string TextoExacto(double v);

// True for the one- and two-character names that the expression evaluator knows itself (units and
// constants): they are never variables.
bool EsNombreEvaluador(std::string_view nombre);

// A field text after the names of its variables have been found.
struct TextoMarcado {
    // Each variable name preceded by "$" (and a one-letter name followed by "0"): "3$A0".
    std::string marcado;
    // Each variable name replaced by its value in brackets: "3(2)".
    std::string sustituido;
    // The first variable the text reads that was never given a value, as written ("A"); empty
    // when every one has its value.
    std::string sinValor;
};

// Finds the variables of an expression text: every maximal run of capital letters and digits that
// begins with a letter, is one or two characters long and is no name of the evaluator. A letter
// inside a number ("1E5", "2.5E-3") belongs to the number. The values are taken from `variables`
// with their full precision and in brackets, so that "3A" is a product and "A^2" squares the sign.
TextoMarcado MarcaVariables(std::string_view texto, const Variables& variables);

} // namespace shared
