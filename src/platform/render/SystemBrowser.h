#pragma once
// Opens a web page in the system's browser (store pages, help pages). Only http and https
// links are opened: a page is all the game ever asks for.
#include <string_view>

#include "platform/core/Result.h"

namespace sl::SystemBrowser {

Status open(std::string_view url);

}  // namespace sl::SystemBrowser
