#pragma once
// A localization table as stored: {"items": [{"key": "common_yesBtn", "value": "Yes"}, ...]}.
#include <string>
#include <vector>

namespace sl {

struct LocalizationItem {
    std::string key;
    std::string value;
    template <class V>
    static void describe(V& v) {
        v("key", &LocalizationItem::key);
        v("value", &LocalizationItem::value);
    }
};

struct LocalizationData {
    std::vector<LocalizationItem> items;
    template <class V>
    static void describe(V& v) {
        v("items", &LocalizationData::items);
    }
};

}  // namespace sl
