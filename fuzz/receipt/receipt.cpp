// Store receipts as a client sends them: any text. A receipt that reads has every text field
// present, non-empty and at most 256 bytes, and written out again it reads back the same.
#include <nlohmann/json.hpp>

#include "backend/game/PurchaseService.h"
#include "support/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<sl::backend::Receipt> receipt =
        sl::backend::parseReceipt(sl::fuzz::textOf({data, size}));
    if (!receipt) return 0;
    for (const std::string* text : {&receipt->productId, &receipt->transactionId,
                                    &receipt->signature})
        FUZZ_CHECK(!text->empty() && text->size() <= 256);
    const nlohmann::json written = {{"product_id", receipt->productId},
                                    {"transaction_id", receipt->transactionId},
                                    {"purchase_time", receipt->purchaseTime},
                                    {"signature", receipt->signature}};
    const std::optional<sl::backend::Receipt> again = sl::backend::parseReceipt(written.dump());
    FUZZ_CHECK(again.has_value() && *again == *receipt);
    const std::string signature = sl::backend::PurchaseService::signatureFor("secret", *receipt);
    FUZZ_CHECK(signature.size() == 64);
    FUZZ_CHECK(signature.find_first_not_of("0123456789abcdef") == std::string::npos);
    return 0;
}
