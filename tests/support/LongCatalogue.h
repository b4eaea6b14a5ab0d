#pragma once
// A catalogue longer than the home screen: the server's own with two more categories, each
// with the first category's books three times over, read by the server when it starts again.
#include <fstream>

#include <nlohmann/json.hpp>

#include "support/GameServerProcess.h"

namespace sl::testing {

inline void lengthenCatalogue(test::GameServerProcess& server) {
    server.stop();  // it reads the catalogue again when it starts
    nlohmann::json catalogue;
    {
        std::ifstream in(server.dataDir() / "book_list.json");
        catalogue = nlohmann::json::parse(in);
    }
    auto& categories = catalogue["category_list"];
    const nlohmann::json first = categories[0];
    for (int id : {3, 4}) {
        nlohmann::json category = first;
        category["category_id"] = id;
        category["book_list"] = nlohmann::json::array();
        for (int copy = 0; copy < 3; ++copy)
            for (const auto& book : first["book_list"]) category["book_list"].push_back(book);
        categories.push_back(category);
    }
    std::ofstream(server.dataDir() / "book_list.json") << catalogue.dump();
    server.start();
}

}  // namespace sl::testing
