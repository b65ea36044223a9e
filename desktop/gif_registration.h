#pragma once

// The start-up registration of the GIF picture in the programs, on the real screen.

namespace gif {

// Registers the GIF picture with the picture framework ("GIF" files, described as "GIF Image",
// and the clipboard format "GIF Image"), judging the display by the depth of the screen the
// windows show on. The programs call it once at start-up, after the application object exists.
// Answers the clipboard format.
unsigned RegisterGifFormat();

} // namespace gif
