#pragma once
// The desktop store: a product catalogue with price strings, a buy/cancel sheet for each
// purchase (drawn in the game, or answered by itself in headless runs), receipts in the game
// server's sandbox form and purchases kept on disk as pending until the game confirms them.
//
// A receipt is {"product_id", "transaction_id", "purchase_time" (Unix seconds), "signature"}
// with signature = hex HMAC-SHA256 of product_id + "\n" + transaction_id + "\n" +
// purchase_time, keyed with the sandbox secret (the server's `receipt_secret` setting).
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "platform/core/Engine.h"
#include "platform/core/Result.h"
#include "platform/services/Store.h"

namespace sl {

// Asks the player to buy or cancel.
class PurchaseSheet {
  public:
    virtual ~PurchaseSheet() = default;
    virtual void ask(const StoreProduct& product, std::function<void(bool buy)> answer) = 0;
    virtual bool isOpen() const = 0;
};

struct SandboxCatalogueEntry {
    std::string id;
    std::string price;  // as the player reads it, "$0.99"
    std::string title;
};

struct SandboxStoreSettings {
    std::vector<SandboxCatalogueEntry> catalogue = defaultCatalogue();
    std::string receiptSecret;
    // Pending purchases, one JSON file (in the user data folder).
    std::filesystem::path pendingFile;
    static std::vector<SandboxCatalogueEntry> defaultCatalogue();
};

// Reads a catalogue file: [{"id": "...", "price": "...", "title": "..."}, ...].
Result<std::vector<SandboxCatalogueEntry>> readSandboxCatalogue(const std::filesystem::path& file);

class SandboxStore final : public StoreService, public EngineService {
  public:
    SandboxStore(Engine& engine, SandboxStoreSettings settings, std::unique_ptr<PurchaseSheet> sheet);
    ~SandboxStore() override;

    void initialize(std::vector<ProductDefinition> products, StoreListener& listener) override;
    const StoreProduct* product(std::string_view id) const override;
    std::vector<StoreProduct> products() const override { return products_; }
    void initiatePurchase(std::string_view productId) override;
    void confirmPendingPurchase(std::string_view transactionId) override;
    bool supportsRestore() const override { return true; }
    void restoreTransactions(std::function<void(bool ok)> done) override;

    // Purchases paid and not yet confirmed, as kept on disk.
    std::vector<StorePurchase> pendingPurchases() const { return pending_; }
    PurchaseSheet& sheet() { return *sheet_; }

    void runPhase(FramePhase phase) override;

  private:
    void answered(const std::string& productId, bool buy);
    StorePurchase makePurchase(const std::string& productId);
    void deliver(StorePurchase purchase);
    void loadPending();
    void savePending() const;
    void later(std::function<void()> call) { queued_.push_back(std::move(call)); }

    Engine& engine_;
    SandboxStoreSettings settings_;
    std::unique_ptr<PurchaseSheet> sheet_;
    StoreListener* listener_ = nullptr;
    std::vector<StoreProduct> products_;
    std::vector<StorePurchase> pending_;
    std::vector<std::function<void()>> queued_;
    bool sheetOpen_ = false;
};

// Answers every sheet at once, as set (headless runs, tests).
class AutoPurchaseSheet final : public PurchaseSheet {
  public:
    explicit AutoPurchaseSheet(bool buy = true) : buy_(buy) {}
    void setAnswer(bool buy) { buy_ = buy; }
    void ask(const StoreProduct&, std::function<void(bool buy)> answer) override { answer(buy_); }
    bool isOpen() const override { return false; }

  private:
    bool buy_;
};

}  // namespace sl
