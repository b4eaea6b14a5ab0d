// Mapping a chapter-like script of about 2 MB into records, beside a raw simdjson DOM parse of
// the same bytes (the mapper parses with it, then fills the records from its tape). The last
// lines give each mapping's throughput as a share of the raw parse's, from the same run: the
// medians when run with --benchmark_repetitions (5 is a good number on a shared machine; add
// --benchmark_enable_random_interleaving=true so that a change of load hits every benchmark
// alike), otherwise the single measurement.
//
// The goal is measured by mapRecordsOnly: parse and fill, the records destroyed outside the
// timing, as the raw parse keeps its document too. mapRecords also destroys them, for the cost
// of a chapter that is loaded and later dropped.
#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <cstdio>
#include <map>
#include <random>

#include "support/ParseShareReporter.h"
#include "platform/json/JsonReader.h"
#include "platform/json/JsonWriter.h"

namespace {

enum class DialogType { left_dialog, right_dialog, aside_dialog, choice_dialog, chapter_end };
const sl::json::EnumMap<DialogType>& jsonEnum(DialogType) {
    static const sl::json::EnumMap<DialogType> map{sl::json::EnumForm::nameOrNumber,
                                                   {{"left_dialog", DialogType::left_dialog},
                                                    {"right_dialog", DialogType::right_dialog},
                                                    {"aside_dialog", DialogType::aside_dialog},
                                                    {"choice_dialog", DialogType::choice_dialog},
                                                    {"chapter_end", DialogType::chapter_end}}};
    return map;
}

struct Background {
    std::string name;
    float fade_time = 0;
    int32_t effect = 0;
    template <class V>
    static void describe(V& v) {
        v("name", &Background::name);
        v("fade_time", &Background::fade_time);
        v("effect", &Background::effect);
    }
};

struct Choice {
    int32_t choice_id = 0;
    std::string choice_text;
    int32_t choice_next_desc_id = 0;
    int32_t price = 0;
    std::string dependent_key;
    template <class V>
    static void describe(V& v) {
        v("choice_id", &Choice::choice_id);
        v("choice_text", &Choice::choice_text);
        v("choice_next_desc_id", &Choice::choice_next_desc_id);
        v("price", &Choice::price);
        v("dependent_key", &Choice::dependent_key);
    }
};

struct KeyData {
    std::string key;
    std::string value;
    int32_t jump_des_id = -1;
    template <class V>
    static void describe(V& v) {
        v("key", &KeyData::key);
        v("value", &KeyData::value);
        v("jump_des_id", &KeyData::jump_des_id);
    }
};

struct Row {
    int32_t des_id = 0;
    int32_t next_des_id = -1;
    DialogType dialog_type = DialogType::aside_dialog;
    std::string character_name;
    int32_t emotion = 0;
    std::string text;
    Background background;
    std::string music;
    bool auto_play = false;
    float delay = 0;
    std::vector<Choice> choices;
    std::vector<KeyData> key_data;
    std::vector<int32_t> links;
    template <class V>
    static void describe(V& v) {
        v("des_id", &Row::des_id);
        v("next_des_id", &Row::next_des_id);
        v("dialog_type", &Row::dialog_type);
        v("character_name", &Row::character_name);
        v("emotion", &Row::emotion);
        v("text", &Row::text);
        v("background", &Row::background);
        v("music", &Row::music);
        v("auto_play", &Row::auto_play);
        v("delay", &Row::delay);
        v("choices", &Row::choices);
        v("key_data", &Row::key_data);
        v("links", &Row::links);
    }
};

struct Script {
    int32_t chapter_id = 0;
    std::string title;
    std::vector<Row> rows;
    template <class V>
    static void describe(V& v) {
        v("chapter_id", &Script::chapter_id);
        v("title", &Script::title);
        v("rows", &Script::rows);
    }
};

std::string words(std::mt19937& rng, int count) {
    static const char* pool[] = {"the", "night", "was",    "quiet",     "and",    "Mira", "looked",
                                 "at",  "him",   "before", "answering", "softly", "door", "rain"};
    std::string out;
    for (int i = 0; i < count; ++i) {
        if (i) out += ' ';
        out += pool[rng() % std::size(pool)];
    }
    return out;
}

const std::string& scriptText() {
    static const std::string text = [] {
        std::mt19937 rng(7);
        Script script{5, "Chapter 5: The Letter", {}};
        for (int32_t id = 1; std::ssize(script.rows) < 3450; ++id) {
            Row row;
            row.des_id = id;
            row.next_des_id = id + 1;
            row.dialog_type = static_cast<DialogType>(rng() % 5);
            row.character_name = "char_" + std::to_string(rng() % 40);
            row.emotion = static_cast<int32_t>(rng() % 8);
            row.text = words(rng, 6 + static_cast<int>(rng() % 20));
            row.background = {"bg_" + std::to_string(rng() % 30), 0.5f, 1};
            row.music = rng() % 4 ? "" : "music_" + std::to_string(rng() % 9);
            row.auto_play = rng() % 2;
            row.delay = 0.25f;
            for (int c = 0, n = static_cast<int>(rng() % 4); c < n; ++c)
                row.choices.push_back({c + 1, words(rng, 5), id + 10 + c, c * 5, "row_key"});
            for (int k = 0, n = static_cast<int>(rng() % 3); k < n; ++k)
                row.key_data.push_back({"CHOOSE_KEY_" + std::to_string(k), "value", -1});
            row.links = {id + 1, id + 2};
            script.rows.push_back(std::move(row));
        }
        return sl::json::write(script);
    }();
    return text;
}

void rawDomParse(benchmark::State& state) {
    const std::string& text = scriptText();
    simdjson::padded_string padded(text);
    simdjson::dom::parser parser;
    for (auto _ : state) {
        simdjson::dom::element root;
        if (parser.parse(padded).get(root) != simdjson::SUCCESS) state.SkipWithError("parse");
        benchmark::DoNotOptimize(root);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
}

// Parse and fill, and the records destroyed inside the timing, as when a game loads a chapter
// and later drops it.
void mapRecords(benchmark::State& state) {
    const std::string& text = scriptText();
    size_t rows = 0;
    for (auto _ : state) {
        auto script = sl::json::read<Script>(text);
        if (!script) state.SkipWithError("map");
        rows = script->rows.size();
        benchmark::DoNotOptimize(script);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.counters["rows"] = static_cast<double>(rows);
}

// Parse and fill only: the records are destroyed outside the timing, as the raw parse leaves
// its document in place too.
void mapRecordsOnly(benchmark::State& state) {
    const std::string& text = scriptText();
    for (auto _ : state) {
        auto script = sl::json::read<Script>(text);
        if (!script) state.SkipWithError("map");
        state.PauseTiming();
        script = sl::Error{};
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

}  // namespace

BENCHMARK(rawDomParse)->Unit(benchmark::kMillisecond);
BENCHMARK(mapRecords)->Unit(benchmark::kMillisecond);
BENCHMARK(mapRecordsOnly)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    sl::bench::ParseShareReporter reporter("rawDomParse", scriptText().size(), {{"mapRecordsOnly", "records destroyed outside the timing", true},
         {"mapRecords", "records destroyed inside the timing", false}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}
