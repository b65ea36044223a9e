// Lines of a project text as they reach the checker: split into fields, every field evaluated.
#include "structure/util/awk_parser.h"
#include "structure/util/expression_evaluator.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    shared::TAwkParser blanks;
    shared::TAwkParser commas;
    commas.FS = ",";
    shared::ExpressionEvaluator evaluator;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        blanks.SetLine(line);
        commas.SetLine(line);
        if (blanks.NF > shared::TAwkParser::kMaxFields || commas.NF > shared::TAwkParser::kMaxFields)
            std::abort();
        for (int n = 1; n <= blanks.NF; ++n) {
            int32_t error = 0;
            int32_t position = 0;
            std::string field = blanks.Field(static_cast<uint8_t>(n));
            double value = evaluator.EvaluaExpresion(field, error, position);
            // An error always gives 0 and a position inside the text or just past it.
            if (error < 0 || error > 9 || (error != 0 && value != 0.0) ||
                (error != 0 && (position < 0 || position > static_cast<int32_t>(field.size()) + 1)) ||
                (error == 0 && position != 0))
                std::abort();
        }
    }
    return 0;
}
