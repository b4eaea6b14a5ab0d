// Figures for content delivery:
//  - gathering and loading the resources of a chapter that needs 20 characters, 30
//    backgrounds and 40 dresses from a package (the demo book's real pictures, renamed);
//  - re-opening a package that is already in the download cache.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "content/ChapterResourcesLoader.h"
#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/net/HttpClient.h"
#include "platform/package/DownloadCache.h"
#include "platform/package/PackageWriter.h"
#include "platform/package/Sha256.h"
#include "platform/template/RenderComponents.h"

namespace sl {
namespace {

namespace fs = std::filesystem;

// Shared by the package and the script, so that every name the script asks for exists in the
// package.
constexpr int characters = 20, backgrounds = 30, dresses = 40;

// The file is read as raw bytes; one that cannot be opened gives an empty vector.
std::vector<std::uint8_t> readArt(const std::string& relative) {
    std::ifstream in(fs::path(STORYLOOM_SOURCE_DIR) / "books/book_1/images" / relative,
                     std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A temporary folder for the run, removed at exit.
fs::path benchFolder() {
    struct Folder {
        fs::path path = fs::temp_directory_path() /
                        ("sl-content-bench-" + std::to_string(std::random_device{}()));
        Folder() { fs::create_directories(path); }
        // Runs during program exit, so it uses the overload that reports through an error code
        // instead of throwing.
        ~Folder() {
            std::error_code ec;
            fs::remove_all(path, ec);
        }
    };
    // Created on the first call and kept until normal exit, so every caller gets the same folder.
    static const Folder folder;
    return folder.path;
}

// Each character is a template of twelve layered pictures, as the demo characters are made.
std::string characterTemplate(int id, const std::vector<std::string>& layers) {
    // The JSON is joined by hand, so layer names must need no escaping. For id 4 and the layer
    // "hair" the sprite is "char_4_hair", which has to match the asset name makeBook gives that
    // picture.
    std::string doc = R"({"name": "char_)" + std::to_string(id) + R"(", "children": [)";
    // The comma goes in front of every layer but the first.
    for (std::size_t i = 0; i < layers.size(); ++i)
        doc += std::string(i ? "," : "") + R"({"name": ")" + layers[i] +
               R"(", "image": {"sprite": "char_)" + std::to_string(id) + "_" + layers[i] + R"("}})";
    return doc + "]}";
}

// A book package with every picture the chapter below needs.
fs::path makeBook() {
    // Six pictures serve thirty backgrounds, so each appears five times under different asset
    // names.
    const std::string bgNames[] = {"bg_apartment", "bg_cafe",          "bg_office",
                                   "bg_park",      "bg_rooftop_night", "bg_street_dusk"};
    // Ten files serve forty dresses, four names to a file.
    const std::string dressFiles[] = {"outfit_1",    "outfit_2",   "outfit_3",   "hair_1",
                                      "hair_2",      "hair_3",     "necklace_1", "necklace_2",
                                      "headdress_1", "headdress_2"};
    const std::vector<std::string> layers = {"body",      "hair",      "hair_back", "char_bg_1",
                                             "char_bg_2", "char_bg_3", "emotion_0", "emotion_1",
                                             "emotion_2", "emotion_3", "emotion_4", "emotion_5"};
    // The package gets 30 backgrounds, 40 dresses, 20 times 12 character layers and 20 templates:
    // 330 assets in all.
    PackageWriter w("book_9.en", 1);
    for (int i = 0; i < backgrounds; ++i)
        (void)w.add(AssetKind::image, "bg_" + std::to_string(i),
                    "images/bg_" + std::to_string(i) + ".png",
                    readArt("backgrounds/" + bgNames[i % 6] + ".png"));
    for (int i = 0; i < dresses; ++i)
        (void)w.add(AssetKind::image, "dress_" + std::to_string(i),
                    "images/dress_" + std::to_string(i) + ".png",
                    readArt("characters/myChar_1/" + dressFiles[i % 10] + ".png"));
    for (int c = 0; c < characters; ++c) {
        // The three drawn characters are used in turn: 0 takes char_1, 2 takes char_3 and 3 takes
        // char_1 again.
        std::string art = "char_" + std::to_string(c % 3 + 1);
        for (const std::string& layer : layers) {
            std::string name = "char_" + std::to_string(c) + "_" + layer;
            (void)w.add(AssetKind::image, name, "images/" + name + ".png",
                        readArt("characters/" + art + "/" + art + "_" + layer + ".png"));
        }
        std::string doc = characterTemplate(c, layers);
        (void)w.add(AssetKind::nodeTemplate, "char_" + std::to_string(c),
                    "templates/char_" + std::to_string(c) + ".json", {doc.begin(), doc.end()});
    }
    fs::path file = benchFolder() / "book_9.en";
    // A package that could not be written stops the run here, before a benchmark tries to open it.
    if (Status s = w.write(file); !s) throw std::runtime_error(s.error());
    return file;
}

// Built on first use and shared by both benchmarks, so it does not matter which runs first or
// whether one is filtered out.
const fs::path& bookFile() {
    static const fs::path file = makeBook();
    return file;
}

// Rows that meet every character and background, and dress the player 40 times.
ChapterScript chapterScript() {
    MasterData m;
    // 120 rows name each of the 20 characters six times and each of the 30 backgrounds four times,
    // so the gathering meets many repeats. Only the first 40 rows carry a dress, each a different
    // one.
    for (int i = 0; i < 120; ++i) {
        ActionList row;
        row.des_id = i;
        // Rows are chained by id; the last one points to 120, which no row has.
        row.next_des_id = i + 1;
        // The same dialog type that SpeechNeeds sets itself to respond to.
        row.action.dialog[0].type_id = static_cast<int32_t>(Utils::DIALOG_TYPE::right_dialog);
        row.action.dialog[0].char_id = i % characters;
        row.action.background.bg_image = "bg_" + std::to_string(i % backgrounds);
        if (i < dresses)
            row.action.key_data.push_back({"CHOOSE_CHAR_OUTFIT_KEY", "dress_" + std::to_string(i)});
        m.actionList.push_back(std::move(row));
    }
    return ChapterScript(std::move(m));
}

// The speech presenter's needs: its rows' backgrounds and characters.
class SpeechNeeds : public Dialog {
  public:
    SpeechNeeds() { setRespondingDialogType(Utils::DIALOG_TYPE::right_dialog); }
    void HideDialog() override {}
    void DoDialogAction(const DialogActionType&) override {}
    std::vector<ChapterResource> GetRequiredResource(const std::vector<ActionList>& rows) override {
        // Nothing is filtered here: every row adds two entries, so 120 rows give 240 for only 50
        // different resources.
        std::vector<ChapterResource> needed;
        for (const ActionList& row : rows) {
            needed.emplace_back(ChapterResourceType::BackgroundImage,
                                row.action.background.bg_image);
            needed.emplace_back(ChapterResourceType::Character,
                                "char_" + std::to_string(row.action.dialog[0].char_id));
        }
        return needed;
    }
};

// Times LoadRequiredResources alone. The engine, the package, the script and the presenter are
// made once, while each iteration gets a new loader, so that nothing held by the last one shortens
// the work.
void BM_GatherAndLoadChapterResources(benchmark::State& state) {
    Engine engine{Clock::fixedStep()};
    registerRenderComponents();
    std::shared_ptr<Package> book = *Package::open(bookFile());
    ChapterScript script = chapterScript();
    Node& presenters = engine.scenes().activeScene().createNode("presenters");
    SpeechNeeds& speech = presenters.addComponent<SpeechNeeds>();
    std::size_t pictures = 0;
    for (auto _ : state) {
        // Creating the node and its loader is left out of the time.
        state.PauseTiming();
        Node& holder = engine.scenes().activeScene().createNode("ChapterResourcesManager");
        auto& loader = holder.addComponent<ChapterResourcesLoader>();
        // The loader gets a plain pointer to the presenter, whose node stays in the scene for all
        // iterations.
        loader.DialogObjects = {&speech};
        loader.ResourcesBundle = book;
        state.ResumeTiming();

        loader.LoadRequiredResources(&script);

        state.PauseTiming();
        // Counted before the node is destroyed, since the loader goes with it. Thirty backgrounds
        // and forty dresses make 70 when each is held once.
        pictures = loader.Resources[ChapterResourceType::BackgroundImage].size() +
                   loader.Resources[ChapterResourceType::Dress].size();
        holder.destroy();
        engine.runFrame();  // the chapter's textures go with the scene's loader
        state.ResumeTiming();
    }
    state.counters["characters"] = characters;
    state.counters["pictures"] = static_cast<double>(pictures);
}
// Wall-clock time, so that waiting and work on other threads would count as well.
BENCHMARK(BM_GatherAndLoadChapterResources)->Unit(benchmark::kMillisecond)->UseRealTime();

// Measures how long a load takes when the package file is already on disk. The engine is here for
// its HttpClient, which the cache is built with.
void BM_ReopenCachedPackage(benchmark::State& state) {
    Engine engine{Clock::fixedStep()};
    HttpClient& http = engine.service<HttpClient>();
    DownloadCache cache(http, {benchFolder() / "cache"});
    const std::string url = "https://content.example/Windows/1.0.0/book_9.en";
    // Put the package where a finished download would have left it (see DownloadCache.h).
    const fs::path folder = benchFolder() / "cache" / sha256Hex(url).substr(0, 24);
    fs::create_directories(folder);
    // The file name holds the version and the content's hash; the version must be the one passed
    // to load() below. The library may call this function several times to find its iteration
    // count, so an existing copy has to be overwritten rather than fail.
    fs::copy_file(bookFile(), folder / ("v1-" + *sha256OfFile(bookFile()) + ".zip"),
                  fs::copy_options::overwrite_existing);
    for (auto _ : state) {
        auto op = cache.load(url, 1);
        // The result is asked for straight after load(), with no frame run in between, so a cached
        // package has to be complete at once.
        if (!op->fromCache() || !op->result()) state.SkipWithError("not found in the cache");
        // Keeps the compiler from dropping the load because its result is otherwise unused.
        benchmark::DoNotOptimize(op);
    }
    state.counters["assets"] =
        static_cast<double>(Package::open(bookFile()).value()->manifest().assets.size());
}
BENCHMARK(BM_ReopenCachedPackage)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace sl

BENCHMARK_MAIN();
