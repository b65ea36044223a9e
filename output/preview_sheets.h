#pragma once

// What the preview window does with a recorded document, apart from the window: lays out a sheet
// in screen pixels for a zoom and a visible size, and replays the sheet's records on a canvas (and
// on a printer page layer while one sheet is printed).

#include "output/page_metrics.h"
#include "output/preview_file.h"
#include "platform/core/canvas.h"

#include <cstdint>
#include <string>

namespace shared {

class TImpresora;

class PreviewSheets {
public:
    // The recorded document's page metrics block, as the page layer ended it.
    PageMetrics document;
    // The same measures on the screen.
    PageMetrics screen;
    // Where the screen's world font keeps the canvas font; the font one-sheet printing starts with.
    platform::TFont previewFont;
    double F = 1.0;
    double Fx = 1.0;
    double Fy = 1.0;
    int32_t zoom = 1;
    int32_t sheet = 1;
    int32_t sheetCount = 0;
    // The preview font's height on the screen.
    int32_t fontHeight = 1;
    // While one sheet is printed: the page layer each replayed record is also run on.
    TImpresora* printAlong = nullptr;

    // Opens the preview file (ArchivoPreview) and reads the page count; first sheet, zoom 1; the
    // screen takes the document's margins. A missing file raises EInOutError.
    void Open();
    void Close();

    // Lays the sheet out for a visible area of the given size at the zoom: scale factor, preview
    // font and its cells on the canvas, page size in screen pixels.
    void CalculaEscala(platform::TCanvas& canvas, int anchoVisible, int altoVisible);
    // The white sheet with the margins dotted in red.
    void DibujaHoja(platform::TCanvas& canvas);
    // Replays the shown sheet's records (not its page marker) on the canvas.
    void MuestraHoja(platform::TCanvas& canvas);
    void EjecutaComando(const TRegPreview& registro, platform::TCanvas& canvas);

    // Zoom steps 1, 2, 4, 8 and sheet navigation; false when nothing changed.
    bool ZoomIn();
    bool ZoomOut();
    bool NextSheet();
    bool PreviousSheet();

private:
    // The record from which the shown sheet's commands follow: record 1 for the first sheet, the
    // page marker for the others; -1 when the sheet has no records.
    int64_t FirstRecordOfSheet();

    PreviewFile file_;
};

} // namespace shared
