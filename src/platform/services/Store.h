#pragma once
// The app store's in-app purchases, as a phone's SDK offers them: products with localized
// prices, purchases that stay pending until the game confirms them, failures with a reason.
// Listener calls come on the main thread, never inside the call that caused them. The desktop
// stand-in is SandboxStore.h.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sl {

enum class ProductType { Consumable = 0, NonConsumable = 1, Subscription = 2 };

struct ProductDefinition {
    std::string id;
    ProductType type = ProductType::Consumable;
};

struct StoreProduct {
    std::string id;
    ProductType type = ProductType::Consumable;
    std::string localizedPriceString;
    std::string localizedTitle;
    bool availableToPurchase = true;
};

// A paid (or restored) purchase. `receipt` is what the game server verifies.
struct StorePurchase {
    std::string productId;
    std::string transactionId;
    std::string receipt;
};

enum class PurchaseFailureReason {
    PurchasingUnavailable,
    ExistingPurchasePending,
    ProductUnavailable,
    SignatureInvalid,
    UserCancelled,
    PaymentDeclined,
    DuplicateTransaction,
    Unknown
};
std::string_view purchaseFailureReasonName(PurchaseFailureReason reason);

// Complete: the store may forget the purchase. Pending: it keeps it (and delivers it again at
// the next start) until confirmPendingPurchase.
enum class PurchaseProcessingResult { Complete = 0, Pending = 1 };

class StoreListener {
  public:
    virtual ~StoreListener() = default;
    virtual void OnInitialized() = 0;
    virtual void OnInitializeFailed(const std::string& reason) = 0;
    virtual PurchaseProcessingResult ProcessPurchase(const StorePurchase& purchase) = 0;
    virtual void OnPurchaseFailed(const StoreProduct& product, PurchaseFailureReason reason) = 0;
};

class StoreService {
  public:
    virtual ~StoreService() = default;
    // Registers the products; the listener hears OnInitialized or OnInitializeFailed, then
    // every purchase still pending from an earlier run.
    virtual void initialize(std::vector<ProductDefinition> products, StoreListener& listener) = 0;
    // Null before initialization or for a product the store does not sell.
    virtual const StoreProduct* product(std::string_view id) const = 0;
    virtual std::vector<StoreProduct> products() const = 0;
    virtual void initiatePurchase(std::string_view productId) = 0;
    virtual void confirmPendingPurchase(std::string_view transactionId) = 0;
    // Restore delivers the purchases the store holds again through ProcessPurchase.
    virtual bool supportsRestore() const = 0;
    virtual void restoreTransactions(std::function<void(bool ok)> done) = 0;
};

}  // namespace sl
