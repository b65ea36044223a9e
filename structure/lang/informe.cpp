/*
 * Writes and reads back the line number that opens a report line, and keeps in memory what a check
 * reports. NumeroLinea and AgregaNumeroLinea produce the prefix that LineaConError later parses,
 * so the width and the point must stay the same in both. InformeMemoria holds one check at a time:
 * Inicia empties the previous results, the other calls add to them, and Termina only marks the
 * end, leaving everything readable.
 */
#include "structure/lang/informe.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <stdexcept>

namespace shared {

std::string NumeroLinea(std::size_t numero)
{
    std::string texto;
    AgregaNumeroLinea(texto, numero);
    return texto;
}

// Every line of a check's report starts with it: the number, its blanks and its point are written
// from the end of a buffer, and added to the line at once.
void AgregaNumeroLinea(std::string& destino, std::size_t numero)
{
    constexpr std::ptrdiff_t Ancho = 4;
    // Room for the 20 digits of the largest 64-bit number and the point.
    char texto[24];
    char* const fin = texto + sizeof texto;
    char* inicio = fin;
    *--inicio = '.';
    // Runs at least once, so that 0 still gives a digit.
    do {
        *--inicio = static_cast<char>('0' + numero % 10);
        numero /= 10;
    } while (numero != 0);
    // The point counts in the length, so padding stops at five characters: 37 gives "  37." and
    // 12345 gives "12345." with no blanks.
    while (fin - inicio <= Ancho)
        *--inicio = ' ';
    destino.append(inicio, fin);
}

std::optional<std::size_t> LineaConError(const std::string& texto, const EstiloMensaje& estilo)
{
    if (estilo != EstiloError)
        return std::nullopt;
    const std::size_t cifras = texto.find_first_not_of(' ');
    const std::size_t punto = texto.find('.');
    // The padding puts the point at index 4 or later, so "1. x" is refused; so is a point with no
    // digits before it.
    if (cifras == std::string::npos || punto == std::string::npos || punto < 4 || cifras >= punto)
        return std::nullopt;
    std::size_t numero = 0;
    const auto [fin, error] = std::from_chars(texto.data() + cifras, texto.data() + punto, numero);
    // The digits must reach right up to the point: "  3a." stops early and is refused, as are an
    // overflowing number and 0, since lines count from 1.
    if (error != std::errc() || fin != texto.data() + punto || numero == 0)
        return std::nullopt;
    return numero;
}

void InformeMemoria::Inicia(const std::string& texto)
{
    titulo = texto;
    pasos.clear();
    mensajes.clear();
    colores.clear();
    abierto = true;
}

void InformeMemoria::MuestraPaso(const std::string& texto) { pasos.push_back(texto); }

void InformeMemoria::Termina() { abierto = false; }

void InformeMemoria::AgregaMensaje(const std::string& texto, const EstiloMensaje& estilo)
{
    mensajes.push_back({texto, estilo});
}

void InformeMemoria::ReemplazaUltimoMensaje(const std::string& texto, const EstiloMensaje& estilo)
{
    if (mensajes.empty())
        mensajes.push_back({ texto, estilo });
    else
        mensajes.back() = { texto, estilo };
}

void InformeMemoria::ColoreaLinea(std::size_t linea, ClaseLinea clase, std::size_t comentario)
{
    colores.Pon(linea, { clase, comentario });
}

void InformeMemoria::Colores::Pon(std::size_t linea, const Color& color)
{
    if (porLinea_.empty() || porLinea_.back().first < linea) {
        porLinea_.emplace_back(linea, color);
        return;
    }
    // The line is not past the last one stored, so the search finds an element and never the end.
    const auto donde = busca(linea);
    if (donde->first == linea)
        porLinea_[static_cast<std::size_t>(donde - porLinea_.cbegin())].second = color;
    else
        porLinea_.emplace(donde, linea, color);
}

const InformeMemoria::Color& InformeMemoria::Colores::at(std::size_t linea) const
{
    const auto donde = busca(linea);
    // The search gives the first line not below the one asked: with 2 and 5 stored, 3 lands on 5,
    // hence the second test.
    if (donde == porLinea_.cend() || donde->first != linea)
        throw std::out_of_range("La l\xEDnea " + std::to_string(linea) + " no tiene color");
    return donde->second;
}

std::size_t InformeMemoria::Colores::count(std::size_t linea) const
{
    const auto donde = busca(linea);
    return donde != porLinea_.cend() && donde->first == linea ? 1 : 0;
}

std::vector<std::pair<std::size_t, InformeMemoria::Color>>::const_iterator InformeMemoria::Colores::busca(
    std::size_t linea) const
{
    return std::lower_bound(porLinea_.cbegin(), porLinea_.cend(), linea,
        [](const std::pair<std::size_t, Color>& p, std::size_t l) { return p.first < l; });
}

std::vector<std::string> InformeMemoria::Textos() const
{
    std::vector<std::string> textos;
    textos.reserve(mensajes.size());
    for (const auto& m : mensajes)
        textos.push_back(m.texto);
    return textos;
}

} // namespace shared
