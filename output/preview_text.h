#pragma once

// A recorded document as text: the texts of its pages placed on lines of 254 characters, each line
// written without its trailing blanks, the pages one after another.

#include "output/page_metrics.h"
#include "output/preview_file.h"

#include <string>

namespace shared {

// The text without its trailing blanks.
std::string RecortaDerecha(const std::string& texto);

// Writes the whole recorded document, whose page metrics block is `documento`, as text lines into
// the file (the preview file is read anew).
void ExportaTexto(const PageMetrics& documento, TextOutputFile& salida);

} // namespace shared
