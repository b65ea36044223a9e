#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace shared {

// Colour of a report line in the message pane.
enum class ColorMensaje { Negro, Rojo, Verde, AzulMarino };

// How a report line is shown. Errors are red, bold and underlined.
struct EstiloMensaje {
    ColorMensaje color = ColorMensaje::Negro;
    bool negrita = false;
    bool subrayado = false;

    friend bool operator==(const EstiloMensaje&, const EstiloMensaje&) = default;
};

inline constexpr EstiloMensaje EstiloNormal {};
inline constexpr EstiloMensaje EstiloError { ColorMensaje::Rojo, true, true };

// The number that opens a report line about line `numero` (1-based) of the text: "%4d.".
std::string NumeroLinea(std::size_t numero);
// The same written at the end of `destino`.
void AgregaNumeroLinea(std::string& destino, std::size_t numero);
// The line of the text (1-based) that a report line in error is about; nothing for a report line
// that is no error or names no line of the text.
std::optional<std::size_t> LineaConError(const std::string& texto, const EstiloMensaje& estilo);

// What a line of the project text is, for its colour in the editor: keyword and LOOP lines take the
// editor's state colour, data lines its text colour, comment lines its comment colour.
enum class ClaseLinea { Estado, Texto, Comentario };

// Where a check writes what it finds. The editor window shows the report lines in its message pane,
// colours its text lines and shows the progress box; a test keeps everything as data.
class InformeCorreccion {
public:
    static constexpr std::size_t SinComentario = static_cast<std::size_t>(-1);

    virtual ~InformeCorreccion() = default;

    // A check starts: the message pane is emptied and the progress box shows `titulo`.
    virtual void Inicia(const std::string& titulo) = 0;
    // The progress box shows `texto`.
    virtual void MuestraPaso(const std::string& texto) = 0;
    // The check has ended (normally or by an exception): the progress box closes.
    virtual void Termina() = 0;

    // A new last line of the message pane.
    virtual void AgregaMensaje(const std::string& texto, const EstiloMensaje& estilo) = 0;
    // The last line of the message pane becomes `texto`.
    virtual void ReemplazaUltimoMensaje(const std::string& texto, const EstiloMensaje& estilo) = 0;

    // Line `linea` (0-based) of the project text takes the colour of `clase`; from byte
    // `comentario` (0-based; SinComentario when there is none) on, the comment colour.
    virtual void ColoreaLinea(std::size_t linea, ClaseLinea clase, std::size_t comentario) = 0;
};

// An InformeCorreccion that keeps everything it receives.
class InformeMemoria : public InformeCorreccion {
public:
    struct Mensaje {
        std::string texto;
        EstiloMensaje estilo;
    };
    struct Color {
        ClaseLinea clase = ClaseLinea::Texto;
        std::size_t comentario = SinComentario;
    };
    // The colour of each line coloured (0-based), the last one given. A check colours its lines
    // in order, so that a line's colour is mostly added after all the others, with no search and
    // no allocation of its own.
    class Colores {
    public:
        void Pon(std::size_t linea, const Color& color);
        // Throws std::out_of_range for a line never coloured.
        const Color& at(std::size_t linea) const;
        std::size_t count(std::size_t linea) const;
        bool empty() const { return porLinea_.empty(); }
        void clear() { porLinea_.clear(); }

    private:
        // Ordered by line, each line once.
        std::vector<std::pair<std::size_t, Color>> porLinea_;
        std::vector<std::pair<std::size_t, Color>>::const_iterator busca(std::size_t linea) const;
    };

    void Inicia(const std::string& titulo) override;
    void MuestraPaso(const std::string& texto) override;
    void Termina() override;
    void AgregaMensaje(const std::string& texto, const EstiloMensaje& estilo) override;
    void ReemplazaUltimoMensaje(const std::string& texto, const EstiloMensaje& estilo) override;
    void ColoreaLinea(std::size_t linea, ClaseLinea clase, std::size_t comentario) override;

    // The texts of the message pane, in order.
    std::vector<std::string> Textos() const;

    std::string titulo;
    std::vector<std::string> pasos;
    bool abierto = false;
    std::vector<Mensaje> mensajes;
    Colores colores;
};

} // namespace shared
