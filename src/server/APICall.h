#pragma once
// One request to the game server: the full URL and the form fields, sent in this order.
#include <functional>
#include <string>

#include "platform/net/HttpTypes.h"

namespace sl {

struct APICall {
    std::string APIURL;
    HttpFields PostForm;
};

using StringCallback = std::function<void(const std::string&)>;

}  // namespace sl
