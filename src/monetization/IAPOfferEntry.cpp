/*
 * Builds the store's catalogue and carries an entry from purchase to goods. DoPurchase logs the
 * start and passes the product id to the purchaser; PurchaseSuccess lets the entry's own grant
 * change the counts and then tells listeners. For keys and diamonds a single amount fixes the id,
 * the analytics values and the goods, so these cannot drift apart.
 */
#include "monetization/IAPOfferEntry.h"

#include "monetization/IAPPurchaser.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/services/Analytics.h"
#include "state/GameData.h"
#include "story/data/GamePlayerStore.h"
#include "story/events/EventCenter.h"
#include "story/events/EventNames.h"

namespace sl {
namespace {

// 0 doubles as "nothing stored", so both numbers must be nonzero: book 3 with chapter 2 gives
// "book_3_chapter_2", book 3 alone gives "none".
std::string progressParameter() {
    PreferenceStore* prefs = GamePlayerStore::preferenceStore();
    const int64_t book = prefs ? prefs->getInt(GameDataKeys::GAME_DATA_LAST_PLAYED_BOOK_KEY, 0) : 0;
    const int64_t chapter = prefs ? prefs->getInt(GameDataKeys::GAME_DATA_LAST_PLAYED_CHAPTER_KEY, 0) : 0;
    if (book == 0 || chapter == 0) return "none";
    return "book_" + std::to_string(book) + "_chapter_" + std::to_string(chapter);
}

// Returns the concrete type, so the caller can still set its amount before the pointer becomes one
// to the base class.
template <class Offer>
std::shared_ptr<Offer> offer(std::string id, std::string parameter, std::string value) {
    auto o = std::make_shared<Offer>();
    o->IAPID = std::move(id);
    o->analyticsParaName = std::move(parameter);
    o->analyticsParaValue_DoPurchase = value;
    o->analyticsParaValue_Success = value + "_success";
    return o;
}

std::shared_ptr<IAPOfferEntry> keys(int32_t amount) {
    // An amount of 30 gives an id starting with "30keys", the analytics values "30_keys" and
    // "30_keys_success", and a grant of 30.
    auto o = offer<IAPOfferEntry_Heart>(std::to_string(amount) + "keys.mirel.iap", "key",
                                        std::to_string(amount) + "_keys");
    o->HeartAmount = amount;
    return o;
}

std::shared_ptr<IAPOfferEntry> diamonds(int32_t amount) {
    // The id is also how a delivered purchase finds its entry; after a change to this pattern,
    // purchases pending under an old id would no longer be recognized.
    auto o = offer<IAPOfferEntry_Diamond>(std::to_string(amount) + "diamonds.mirel.iap", "diamond",
                                          std::to_string(amount) + "_diamonds");
    o->DiamondAmount = amount;
    return o;
}

}  // namespace

void IAPOfferEntry::DoPurchase() {
    Analytics::send("purchase", {{analyticsParaName, analyticsParaValue_DoPurchase},
                                 {"progress", progressParameter()},
                                 {"language", GameData::GameLanguageCode}});
    // Without a purchaser the start is logged but nothing is bought.
    if (IAPPurchaser* purchaser = IAPPurchaser::Instance()) purchaser->BuyProductID(IAPID);
}

void IAPOfferEntry::PurchaseSuccess() {
    // Granted before the event is raised, so listeners that read the counts see the new ones.
    grant();
    EventCenter::instance().RaiseEvent(EventNames::CurrencyValueUpdated, this);
    Analytics::send("purchase", {{analyticsParaName, analyticsParaValue_Success}});
}

void IAPOfferEntry_Diamond::grant() {
    if (GameData* data = GameData::getInstance()) data->addUserGemData(DiamondAmount);
}

void IAPOfferEntry_Heart::grant() {
    if (GameData* data = GameData::getInstance()) data->addUserKeyData(HeartAmount);
}

void IAPOfferEntry_Combo::grant() {
    if (GameData* data = GameData::getInstance()) {
        data->addUserKeyData(HeartAmount);
        data->addUserGemData(DiamondAmount);
    }
}

std::vector<std::shared_ptr<IAPOfferEntry>> defaultIAPOffers() {
    // Built by hand, because its two amounts cannot be derived from one number.
    auto combo = offer<IAPOfferEntry_Combo>("combo.mirel.iap", "combo", "combo");
    combo->HeartAmount = 10;
    combo->DiamondAmount = 30;
    return {keys(5),        keys(30),       keys(150),       diamonds(20), diamonds(60),
            diamonds(250),  diamonds(550),  diamonds(1500),  combo};
}

}  // namespace sl
