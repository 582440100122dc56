#pragma once

namespace dos {

// Puts /dev/null on each of descriptors 0, 1 and 2 that is closed, so that the first file a
// program opens cannot become its standard output. Call first thing in main.
void OpenClosedStandardStreams();

}  // namespace dos
