/*
 * Supplies the JSON tests with enums and records that describe themselves to a visitor. Each
 * describe passes JSON names and member pointers to whatever visitor it is given, so a single
 * listing can serve both reading and writing. Enums with names supply them through a jsonEnum
 * overload, which is chosen by the argument's type and ignores its value. The defaulted
 * comparisons let a test check a whole record at once.
 */
#pragma once
// Small records that use every kind of member the JSON mapper supports.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/json/JsonRecord.h"

namespace sl::jsontest {

// The values are 0, 5 and 6, so a number is not the same as a position in the name list.
enum class Mood { calm, angry = 5, sad };
inline const json::EnumMap<Mood>& jsonEnum(Mood) {
    static const json::EnumMap<Mood> map{
        json::EnumForm::nameOrNumber,
        {{"calm", Mood::calm}, {"angry", Mood::angry}, {"sad", Mood::sad}}};
    return map;
}

enum class Side { left, right };
inline const json::EnumMap<Side>& jsonEnum(Side) {
    static const json::EnumMap<Side> map{json::EnumForm::name,
                                         {{"left", Side::left}, {"right", Side::right}}};
    return map;
}

enum class Layer : uint8_t { back, middle, front };  // no names: read from integers

struct Choice {
    int32_t choice_id = 0;
    std::string text;
    int32_t price = 0;
    template <class V>
    static void describe(V& v) {
        // The order of these calls is the order of the fields in the written text.
        v("choice_id", &Choice::choice_id);
        v("text", &Choice::text);
        v("price", &Choice::price, json::lenientNumbers);
    }
    bool operator==(const Choice&) const = default;
};

struct Row {
    // Most scalar defaults here are not zero, so a field left alone can be told from one that was
    // read as 0 or false.
    int32_t des_id = -1;
    int64_t stamp = 7;
    bool auto_next = true;
    float speed = 1.5f;
    double duration = 0.25;
    std::string text = "none";
    std::string code;
    Mood mood = Mood::calm;
    Side side = Side::right;
    Layer layer = Layer::middle;
    Choice main_choice;
    std::vector<Choice> choices;
    std::vector<int32_t> ids = {9};
    // vector<bool> packs its elements and hands out proxies, so code that binds a bool& to an
    // element does not work for it.
    std::vector<bool> flags;
    std::map<std::string, int32_t> counts;
    template <class V>
    static void describe(V& v) {
        v("des_id", &Row::des_id);
        v("stamp", &Row::stamp);
        v("auto_next", &Row::auto_next);
        v("speed", &Row::speed);
        v("duration", &Row::duration);
        v("text", &Row::text);
        v("code", &Row::code, json::lenientNumbers);
        v("mood", &Row::mood);
        v("side", &Row::side);
        v("layer", &Row::layer);
        v("main_choice", &Row::main_choice);
        v("choices", &Row::choices);
        v("ids", &Row::ids);
        v("flags", &Row::flags);
        v("counts", &Row::counts);
    }
    bool operator==(const Row&) const = default;
};

// A record that extends another one.
struct NamedRow : Row {
    std::string name;
    template <class V>
    static void describe(V& v) {
        // The base goes first, so its fields come before name. Without this call the visitor would
        // see none of them.
        Row::describe(v);
        v("name", &NamedRow::name);
    }
    // The defaulted comparison covers the Row base as well as name.
    bool operator==(const NamedRow&) const = default;
};

}  // namespace sl::jsontest
