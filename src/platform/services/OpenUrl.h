#pragma once
// Opens a web page in the system's browser (store pages, the user agreement). Headless runs
// and tests only log it.
#include <string>

namespace sl {

void openUrl(const std::string& url);
// Off: the address is logged, nothing opens.
void setOpensUrls(bool on);

}  // namespace sl
