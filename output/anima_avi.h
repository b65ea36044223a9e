#pragma once

// What every deformed-shape animation shares: the sequence of displacement factors of its frames,
// the name of its AVI file and the writer of that file.

#include "platform/core/graphic.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace shared {

// One frame of an animation: its label (the status bar counts with it) and its picture.
struct Cuadro {
    std::string Etiqueta;
    std::unique_ptr<platform::TBitmap> Imagen;
};

struct PasoAnimacion {
    int Etiqueta = 0;
    int Factor = 0;
};

// The frames for `cuadros` requested and the full amplitude: from rest to the amplitude and back,
// without repeating either end (an odd request gives one frame less). Factors are rounded to
// whole numbers, halves to even.
std::vector<PasoAnimacion> PasosAnimacion(int cuadros, int amplitud);

// Project folder + project name + "_H" + hypothesis + ".AVI".
std::string NombreAviPorDefecto(const std::string& dirProyecto, const std::string& nombreProyecto, int hipotesis);

// The name part (after the last folder separator) and the folder part (up to and with it).
std::string CarpetaDe(const std::string& archivo);
std::string NombreDe(const std::string& archivo);

// A chosen file name whose only "." has at most three characters after it gets the extension
// ".AVI"; any other name stays as chosen.
std::string NombreConExtensionAvi(const std::string& nombre);

// Frames per second of the file for the speed setting.
inline int CuadrosPorSegundo(int velocidad) { return 2 * velocidad; }

class EAviFrame : public std::runtime_error {
public:
    EAviFrame() : std::runtime_error("Could not add frame") {}
};

// Writes the frames, in order, as one uncompressed video stream of 4-bit bitmaps at twice the
// speed in frames per second, every frame a key frame. False when the file, its stream or its
// format cannot be written (or there is no frame); EAviFrame when a frame cannot be added (one
// of another size than the first among them). The file is closed in every case.
bool GrabaAvi(const std::vector<Cuadro>& cuadros, const std::string& archivo, int velocidad);

// The message for a file that could not be written.
std::string MensajeAviNoGrabado(const std::string& archivo);

} // namespace shared
