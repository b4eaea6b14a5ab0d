/*
 * Plays a store's part for the game. initialize matches the game's products with the catalogue;
 * initiatePurchase asks the sheet, and a yes creates a signed purchase that is saved to disk and
 * then delivered to the listener. A purchase stays in pending_ until the listener returns Complete
 * or calls confirmPendingPurchase, and until then it can be delivered again. Listener calls that
 * answer a request go through later and run in the engine's update phase, so they do not come from
 * inside the game's own call.
 */
#include "platform/services/SandboxStore.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <fstream>
#include <random>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/services/SocialLogin.h"

namespace sl {

std::string_view purchaseFailureReasonName(PurchaseFailureReason reason) {
    switch (reason) {
        case PurchaseFailureReason::PurchasingUnavailable: return "PurchasingUnavailable";
        case PurchaseFailureReason::ExistingPurchasePending: return "ExistingPurchasePending";
        case PurchaseFailureReason::ProductUnavailable: return "ProductUnavailable";
        case PurchaseFailureReason::SignatureInvalid: return "SignatureInvalid";
        case PurchaseFailureReason::UserCancelled: return "UserCancelled";
        case PurchaseFailureReason::PaymentDeclined: return "PaymentDeclined";
        case PurchaseFailureReason::DuplicateTransaction: return "DuplicateTransaction";
        case PurchaseFailureReason::Unknown: return "Unknown";
    }
    // Reached only by a value outside the enumeration; leaving out a default case lets compilers
    // warn about a new reason without a name.
    return "Unknown";
}

std::vector<SandboxCatalogueEntry> SandboxStoreSettings::defaultCatalogue() {
    return {{"5keys.mirel.iap", "$0.99", "5 Hearts"},
            {"30keys.mirel.iap", "$4.99", "30 Hearts"},
            {"150keys.mirel.iap", "$19.99", "150 Hearts"},
            {"20diamonds.mirel.iap", "$1.99", "20 Diamonds"},
            {"60diamonds.mirel.iap", "$4.99", "60 Diamonds"},
            {"250diamonds.mirel.iap", "$17.99", "250 Diamonds"},
            {"550diamonds.mirel.iap", "$34.99", "550 Diamonds"},
            {"1500diamonds.mirel.iap", "$89.99", "1500 Diamonds"},
            {"combo.mirel.iap", "$2.99", "Starter Combo"}};
}

// All or nothing: one bad entry rejects the whole file. An empty list is accepted and gives a
// catalogue without products.
Result<std::vector<SandboxCatalogueEntry>> readSandboxCatalogue(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) return Error{"cannot read " + file.string()};
    // With exceptions off, broken JSON gives a discarded value, which the list check below also
    // turns down.
    nlohmann::json list = nlohmann::json::parse(in, nullptr, false);
    if (!list.is_array()) return Error{file.string() + ": not a JSON list"};
    std::vector<SandboxCatalogueEntry> out;
    for (const auto& e : list) {
        // A missing key falls back to null, so absent and wrongly typed values fail the same test:
        // {"id": "a", "price": 1} is rejected. The title may be absent and is then empty.
        if (!e.is_object() || !e.value("id", nlohmann::json()).is_string() ||
            !e.value("price", nlohmann::json()).is_string())
            return Error{file.string() + ": every product needs a text \"id\" and \"price\""};
        out.push_back({e["id"], e["price"], e.value("title", std::string())});
    }
    return out;
}

// Pending purchases are read here but delivered only after initialize, since there is no listener
// yet.
SandboxStore::SandboxStore(Engine& engine, SandboxStoreSettings settings,
                           std::unique_ptr<PurchaseSheet> sheet)
    : engine_(engine), settings_(std::move(settings)), sheet_(std::move(sheet)) {
    engine_.joinPhase(FramePhase::update, *this);
    loadPending();
}

SandboxStore::~SandboxStore() {
    engine_.leavePhase(*this);
}

void SandboxStore::runPhase(FramePhase phase) {
    if (phase != FramePhase::update || queued_.empty()) return;
    // Calls may queue more; those run on the next frame.
    for (auto& call : std::exchange(queued_, {})) call();
}

// Replaces the product list, which makes pointers from product() stale. Definitions missing from
// the catalogue are logged and left out, so buying them later fails with ProductUnavailable. The
// listener is kept by pointer and must outlive its use here.
void SandboxStore::initialize(std::vector<ProductDefinition> definitions, StoreListener& listener) {
    listener_ = &listener;
    products_.clear();
    for (const ProductDefinition& d : definitions) {
        auto entry = std::find_if(settings_.catalogue.begin(), settings_.catalogue.end(),
                                  [&](const SandboxCatalogueEntry& e) { return e.id == d.id; });
        if (entry == settings_.catalogue.end()) {
            logWarning("Sandbox store : {} is not in the catalogue", d.id);
            continue;
        }
        products_.push_back({d.id, d.type, entry->price, entry->title, true});
    }
    later([this] {
        if (settings_.receiptSecret.empty()) {
            listener_->OnInitializeFailed("no sandbox receipt secret is set");
            return;
        }
        listener_->OnInitialized();
        // Purchases paid in an earlier run and never confirmed are delivered again.
        for (const StorePurchase& p : pending_) deliver(p);
    });
}

// The pointer refers into products_ and holds until the next initialize; null means an unknown id.
const StoreProduct* SandboxStore::product(std::string_view id) const {
    auto it = std::find_if(products_.begin(), products_.end(),
                           [&](const StoreProduct& p) { return p.id == id; });
    return it == products_.end() ? nullptr : &*it;
}

// Ignored before initialize, as there is nobody to tell. Otherwise the result comes through the
// listener on a later update, failures included.
void SandboxStore::initiatePurchase(std::string_view productId) {
    if (!listener_) return;
    const StoreProduct* p = product(productId);
    if (!p) {
        StoreProduct missing;
        missing.id = productId;
        later([this, missing] { listener_->OnPurchaseFailed(missing, PurchaseFailureReason::ProductUnavailable); });
        return;
    }
    // The store's own flag, not the sheet's isOpen: it stays set from the question until answered
    // runs, which also covers the time between the player's press and the queued call.
    if (sheetOpen_) {
        // Copied, because products_ may be replaced before the queued call runs. The id below is
        // captured by value for the same reason.
        StoreProduct busy = *p;
        later([this, busy] { listener_->OnPurchaseFailed(busy, PurchaseFailureReason::ExistingPurchasePending); });
        return;
    }
    sheetOpen_ = true;
    // The answer is taken on a later frame even when the sheet gives it at once.
    sheet_->ask(*p, [this, id = p->id](bool buy) { later([this, id, buy] { answered(id, buy); }); });
}

// Second half of initiatePurchase, run from the queue. The product is looked up again, and if
// another initialize has removed it the answer is dropped before any purchase is made.
void SandboxStore::answered(const std::string& productId, bool buy) {
    sheetOpen_ = false;
    const StoreProduct* p = product(productId);
    if (!p) return;
    if (!buy) {
        listener_->OnPurchaseFailed(*p, PurchaseFailureReason::UserCancelled);
        return;
    }
    StorePurchase purchase = makePurchase(productId);
    // On disk before anyone hears of it: a purchase paid is never lost to a crash.
    pending_.push_back(purchase);
    savePending();
    deliver(std::move(purchase));
}

// Takes its own copy, because the listener or the confirmation below may erase the entry from
// pending_. Any result but Complete leaves the purchase pending until confirmPendingPurchase is
// called.
void SandboxStore::deliver(StorePurchase purchase) {
    if (listener_->ProcessPurchase(purchase) == PurchaseProcessingResult::Complete)
        confirmPendingPurchase(purchase.transactionId);
}

void SandboxStore::confirmPendingPurchase(std::string_view transactionId) {
    auto before = pending_.size();
    std::erase_if(pending_, [&](const StorePurchase& p) { return p.transactionId == transactionId; });
    // An unknown or already confirmed id removes nothing, so the file is not written again.
    if (pending_.size() != before) savePending();
}

// Delivers only what is still pending; confirmed purchases are not kept and cannot come back.
void SandboxStore::restoreTransactions(std::function<void(bool ok)> done) {
    later([this, done = std::move(done)] {
        // Goes through a copy, since each delivery can erase from pending_.
        for (const StorePurchase& p : std::vector<StorePurchase>(pending_)) deliver(p);
        if (done) done(true);
    });
}

// Makes the id, time and signature of a new purchase; the caller must store it.
StorePurchase SandboxStore::makePurchase(const std::string& productId) {
    std::random_device device;
    std::ostringstream tid;
    // Three random numbers in hex, joined without padding: 0x1a, 0x2b and 0x3c give
    // "sandbox-1a2b3c".
    tid << "sandbox-" << std::hex << device() << device() << device();
    const auto time = std::chrono::duration_cast<std::chrono::seconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count();
    // The signed text must hold exactly the values put in the receipt, in this order and with the
    // time in decimal, or a server computing the signature again gets another result.
    const std::string signature = hmacSha256Hex(
        settings_.receiptSecret, productId + "\n" + tid.str() + "\n" + std::to_string(time));
    nlohmann::json receipt = {{"product_id", productId},
                              {"transaction_id", tid.str()},
                              {"purchase_time", time},
                              {"signature", signature}};
    // The receipt is kept as text, so the pending file and each later delivery carry the same
    // string that was made here.
    return {productId, tid.str(), receipt.dump()};
}

void SandboxStore::loadPending() {
    if (settings_.pendingFile.empty()) return;
    std::ifstream in(settings_.pendingFile);
    // No file yet is normal and means nothing is pending.
    if (!in) return;
    nlohmann::json list = nlohmann::json::parse(in, nullptr, false);
    if (!list.is_array()) {
        logError("Sandbox store : {} cannot be read; its purchases are kept aside",
                 settings_.pendingFile.string());
        std::error_code ec;
        // Moved away, because the next savePending would otherwise overwrite the unreadable file.
        std::filesystem::rename(settings_.pendingFile, settings_.pendingFile.string() + ".broken", ec);
        return;
    }
    for (const auto& e : list)
        if (e.is_object() && e.contains("product_id") && e.contains("transaction_id") &&
            e.contains("receipt"))
            pending_.push_back({e["product_id"], e["transaction_id"], e["receipt"]});
}

// Rewrites the whole list each time. Failures are only logged: pending_ in memory stays as it is,
// and the next change tries again.
void SandboxStore::savePending() const {
    if (settings_.pendingFile.empty()) return;
    nlohmann::json list = nlohmann::json::array();
    for (const StorePurchase& p : pending_)
        list.push_back({{"product_id", p.productId}, {"transaction_id", p.transactionId}, {"receipt", p.receipt}});
    std::error_code ec;
    std::filesystem::create_directories(settings_.pendingFile.parent_path(), ec);
    // Written aside and renamed, so a crash leaves the old list or the new one, never half.
    const auto temp = settings_.pendingFile.string() + ".new";
    {
        std::ofstream out(temp, std::ios::trunc);
        out << list.dump();
        // Forces buffered text out so that a full disk shows in the check below; on failure the
        // return leaves the previous list in place.
        out.flush();
        if (!out) {
            logError("Sandbox store : cannot write {}", temp);
            return;
        }
    }
    std::filesystem::rename(temp, settings_.pendingFile, ec);
    if (ec) logError("Sandbox store : cannot write {}: {}", settings_.pendingFile.string(), ec.message());
}

}  // namespace sl
