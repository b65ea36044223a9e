/*
 * Keeps a report in memory: Inicia empties it and marks it open, later calls gather steps,
 * messages and line colours, and Termina only clears the open mark, so the contents can still be
 * read afterwards.
 */
#include "frame/lang/informe.h"

namespace frame {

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
    mensajes.push_back({ texto, estilo });
}

void InformeMemoria::ReemplazaUltimoMensaje(const std::string& texto, const EstiloMensaje& estilo)
{
    // back() is undefined on an empty vector, so a replacement with nothing to replace becomes the
    // first message.
    if (mensajes.empty())
        mensajes.push_back({ texto, estilo });
    else
        mensajes.back() = { texto, estilo };
}

void InformeMemoria::ColoreaLinea(std::size_t linea, ClaseLinea clase, std::size_t comentario)
{
    // Colouring a line again overwrites its earlier class and comment position.
    colores[linea] = { clase, comentario };
}

std::vector<std::string> InformeMemoria::Textos() const
{
    std::vector<std::string> textos;
    textos.reserve(mensajes.size());
    for (const auto& m : mensajes)
        textos.push_back(m.texto);
    return textos;
}

} // namespace frame
