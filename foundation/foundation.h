// The foundation library: strings, exceptions and messages, files and
// directory search, registration.
#pragma once

#include "foundation/ko_exception.h"
#include "foundation/ko_file.h"
#include "foundation/ko_library.h"
#include "foundation/ko_string.h"
