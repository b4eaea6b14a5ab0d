#pragma once
// Store receipts. A sandbox receipt is a JSON object
//   {"product_id": "...", "transaction_id": "...", "purchase_time": <Unix seconds>,
//    "signature": hex HMAC-SHA256(receipt secret, product_id "\n" transaction_id "\n" time)}
// Each transaction id grants its product once, to the first account that sends it.
#include "backend/game/ServerContext.h"

#include <optional>

namespace sl::backend {

struct Receipt {
    std::string productId;
    std::string transactionId;
    std::int64_t purchaseTime = 0;
    std::string signature;
    bool operator==(const Receipt&) const = default;
};

// The receipt's fields, or nullopt when the text is not one (not a JSON object; a text field
// missing, empty, longer than 256 bytes or not a text; the time not an integer). The
// signature is not checked here.
std::optional<Receipt> parseReceipt(std::string_view receiptData);

class PurchaseService {
  public:
    explicit PurchaseService(ServerContext& context) : ctx_(context) {}

    Result<Outcome> redeem(const std::string& userId, std::string_view receiptData);

    static std::string signatureFor(std::string_view secret, const Receipt& receipt);

  private:
    // The receipt, or the refusal to answer.
    std::variant<Receipt, Outcome> verify(std::string_view receiptData);

    ServerContext& ctx_;
};

}  // namespace sl::backend
