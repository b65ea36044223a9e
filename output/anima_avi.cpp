/*
 * Turns a list of frame pictures into an AVI file and supplies what goes around it: the sequence
 * of displacement factors, the file name helpers and the failure message. PasosAnimacion decides
 * which factors are drawn and how the frames are labelled. The caller draws the pictures and hands
 * them to GrabaAvi, which takes the stream's size and format from the first one.
 */
#include "output/anima_avi.h"

#include "output/dibitmap.h"
#include "platform/core/avi_file.h"
#include "platform/core/file_paths.h"

#include <cmath>

namespace shared {

namespace {

constexpr int Colores = 16;

std::string::size_type UltimoSeparador(const std::string& archivo) { return archivo.find_last_of("\\/"); }

} // namespace

// With 6 frames and amplitude 5, m is 3: the rise gives 0, 2, 3, 5 labelled 0 to 3, and the return
// gives 3, 2 labelled 4 and 5. Fewer than 2 frames give an empty list, which also keeps the
// division by m away from zero.
std::vector<PasoAnimacion> PasosAnimacion(int cuadros, int amplitud)
{
    std::vector<PasoAnimacion> pasos;
    const int m = cuadros / 2;
    if (m < 1)
        return pasos;
    auto factor = [&](int k) { return static_cast<int>(std::nearbyint(double(amplitud) * k / m)); };
    for (int k = 0; k <= m; ++k)
        pasos.push_back({k, factor(k)});
    for (int k = m - 1; k >= 1; --k)
        pasos.push_back({cuadros - k, factor(k)});
    return pasos;
}

std::string NombreAviPorDefecto(const std::string& dirProyecto, const std::string& nombreProyecto, int hipotesis)
{
    return dirProyecto + nombreProyecto + "_H" + std::to_string(hipotesis) + ".AVI";
}

std::string CarpetaDe(const std::string& archivo)
{
    const auto at = UltimoSeparador(archivo);
    return at == std::string::npos ? std::string() : archivo.substr(0, at + 1);
}

std::string NombreDe(const std::string& archivo)
{
    const auto at = UltimoSeparador(archivo);
    return at == std::string::npos ? archivo : archivo.substr(at + 1);
}

std::string NombreConExtensionAvi(const std::string& nombre)
{
    // LOSA.GVX becomes LOSA.AVI, while LOSA, LOSA.V2.AVI and LOSA.ANIM stay unchanged. Expects the
    // name without its folder, because a point in the folder would be counted too.
    const auto punto = nombre.find('.');
    if (punto == std::string::npos || nombre.find('.', punto + 1) != std::string::npos
        || nombre.size() - punto - 1 > 3)
        return nombre;
    return nombre.substr(0, punto) + ".AVI";
}

bool GrabaAvi(const std::vector<Cuadro>& cuadros, const std::string& archivo, int velocidad)
{
    if (cuadros.empty() || !cuadros.front().Imagen)
        return false;
    platform::AviWriter avi;
    if (!avi.Open(archivo))
        return false;
    const platform::TBitmap& primero = *cuadros.front().Imagen;
    int tamCabecera = 0, tamImagen = 0;
    MedidasDIB(primero, tamCabecera, tamImagen, Colores);
    std::vector<std::uint8_t> informacion, pixeles;
    // This conversion serves for the format block; the loop converts the first picture again for
    // its own sample.
    if (!ObtieneDIB(primero, nullptr, informacion, pixeles, Colores)) {
        avi.Close();
        return false;
    }
    platform::AviStreamInfo info;
    info.scale = 1;
    info.rate = static_cast<std::uint32_t>(CuadrosPorSegundo(velocidad));
    info.suggestedBufferSize = static_cast<std::uint32_t>(tamImagen);
    info.right = static_cast<std::int16_t>(primero.GetWidth());
    info.bottom = static_cast<std::int16_t>(primero.GetHeight());
    if (!avi.CreateStream(info) || !avi.SetFormat(informacion)) {
        avi.Close();
        return false;
    }
    for (std::size_t i = 0; i < cuadros.size(); ++i) {
        const platform::TBitmap& imagen = *cuadros[i].Imagen;
        // Every sample has the size of the first: a frame of another size is refused, not cut.
        if (imagen.GetWidth() != primero.GetWidth() || imagen.GetHeight() != primero.GetHeight()
            || !ObtieneDIB(imagen, nullptr, informacion, pixeles, Colores)
            || avi.Write(static_cast<std::int32_t>(i), pixeles.data(), static_cast<std::uint32_t>(pixeles.size()),
                         platform::kAviKeyFrame)
                != 0) {
            avi.Close();
            throw EAviFrame();
        }
    }
    // The value of closing is the result, so a failure reported only then still counts as not
    // written.
    return avi.Close();
}

std::string MensajeAviNoGrabado(const std::string& archivo)
{
    return "No se pudo grabar el archivo de animaci\xF3n " + platform::displayPath(archivo);
}

} // namespace shared
