#pragma once

// The view of a plane drawing window: world extents in metres, the drawing area inside the paint
// box, the fit scale, the centring offsets, zoom and scroll, and the world-to-pixel transforms
// with their inverses. World x grows to the right and y upwards; pixel y grows downwards.

namespace shared {

// Scale candidate of an axis that gives none (a zero extent, a failed division).
inline constexpr double SinEscala = 1e30;

struct AreaDibujo {
    int Izquierda = 0;
    int Derecha = 0;
    int Arriba = 0;
    int Abajo = 0;
};

// What a zoom change does to the paint box and the scroll box.
struct ZoomAplicado {
    int Ancho = 0; // paint box
    int Alto = 0;
    bool BarrasVisibles = false;
    int PosicionH = 0; // scroll positions
    int PosicionV = 0;
};

class TVistaGrafico {
public:
    double XMin = 0, XMax = 0, YMin = 0, YMax = 0;
    AreaDibujo Area;
    int OffsetX = 0, OffsetY = 0;
    double CentroX = 0, CentroY = 0;
    double Escala = 1; // px per m
    float Zoom = 1;
    float ZoomPrevio = 1;
    int ScrollH = 0, ScrollV = 0; // saved after every paint
    bool NadaQueDibujar = false;

    int PixelX(double x) const;
    int PixelY(double y) const;
    double MundoX(int px) const;
    double MundoY(int py) const;

    // The drawing area of a paint box (or a picture) of that size, inside the margins.
    void FijaArea(int ancho, int alto, int margenX, int margenY);
    // Zoom 1, scroll at the origin, view centre in the middle of the extents.
    void Reinicia();
    // Offsets that put the view centre in the middle of the drawing area.
    void CentraVista();
    // The fit scale: the extents widened by `margen` metres fit the drawing area on both axes.
    // An axis whose division fails (or a margin that is not a number) gives no candidate; with
    // neither axis, nothing is to be drawn. Then the view is centred.
    void EscalaAjuste(double margen);
    // The paint box for the zoom inside a scroll box of that outer size, the drawing area and the
    // scroll positions that keep the middle of the last painted view in the middle.
    ZoomAplicado AplicaZoom(int anchoScroll, int altoScroll, int margenX, int margenY);
};

// The zoom steps: times the step up to the maximum (10 in the plane programs); divided by the
// step, below 1.01 it becomes 1.
float ZoomMas(float zoom, float paso, float maximo = 10.0f);
float ZoomMenos(float zoom, float paso);

// What the scale spin edits take: the diagram scale 1..20 (else 7), the deformation 0..1000
// (else 100).
int EscalaDiagramasValida(int valor);
int EscalaDeformadaValida(int valor);

} // namespace shared
