/*
 * Connects the type names used in templates to factories that build the economy components, and
 * assembles the economy part of a scene from built-in templates. A factory with settings reads
 * them from the ComponentSpec into a small struct, returns the read error before it touches the
 * node, and otherwise adds the component and hands the settings over. Scene assembly places the
 * shared canvases first, because the parts that belong to one kind of scene are then hung under
 * nodes looked up by path.
 */
#include "screens/economy/EconomyComponents.h"

#include <span>

#include "content/LocalizatedUIText.h"
#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/package/BuiltInResources.h"
#include "platform/template/AssetSource.h"
#include "platform/template/Instantiate.h"
#include "platform/template/PictureCache.h"
#include "screens/WarningDialogHandler.h"
#include "screens/economy/CurrencyBarHandler.h"
#include "screens/economy/DailyRewardButton.h"
#include "screens/economy/Giftbox.h"
#include "screens/economy/IAPDialogHandler.h"
#include "screens/economy/IAPOfferButton.h"
#include "screens/economy/IAPPromotionalDialog.h"
#include "screens/economy/RewardDialogHandler.h"
#include "screens/economy/RewardPopups.h"
#include "screens/system/DimLayers.h"
#include "screens/system/GlobalVersionDialog.h"
#include "screens/system/SettingDialog.h"

namespace sl {
namespace {

// An empty name or a context without assets gives a default Sprite instead of an error, so a
// template may leave a picture out. The check also has to come first because the assets pointer is
// dereferenced in the lookup.
Sprite spriteNamed(const TemplateContext& context, const std::string& name) {
    if (name.empty() || !context.assets) return {};
    return Sprite(Engine::current().service<PictureCache>().texture(*context.assets, name));
}

// For components that take no settings: the spec is ignored, so a setting written for one of them
// in a template has no effect and raises no error.
template <class C>
Status addPlain(Node& node, const ComponentSpec&, const TemplateContext&) {
    node.addComponent<C>();
    return success();
}

// describe pairs each template key with the member it fills. The key is a string of its own, so a
// member can be renamed freely, while a changed string no longer matches existing templates. A new
// member needs its own line in describe to be filled.
struct BarSettings {
    std::string homeSprite, backSprite, homeBarSprite, backBarSprite;
    template <class V>
    static void describe(V& v) {
        v("homeSprite", &BarSettings::homeSprite);
        v("backSprite", &BarSettings::backSprite);
        v("homeBarSprite", &BarSettings::homeBarSprite);
        v("backBarSprite", &BarSettings::backBarSprite);
    }
};

// The settings are read before addComponent, so a bad spec leaves the node without a
// half-configured bar.
Status makeBar(Node& node, const ComponentSpec& spec, const TemplateContext& context) {
    auto s = spec.read<BarSettings>();
    if (!s) return Error{s.error()};
    auto& bar = node.addComponent<CurrencyBarHandler>();
    bar.sprite_HomeBtn = spriteNamed(context, s->homeSprite);
    bar.sprite_BackBtn = spriteNamed(context, s->backSprite);
    bar.sprite_HomeBarBG = spriteNamed(context, s->homeBarSprite);
    bar.sprite_BackBarBG = spriteNamed(context, s->backBarSprite);
    return success();
}

// product is compared with the IAPID of the offers in findOffer, so it must match one exactly.
// promotional changes neither price nor purchase; it only adds an analytics event to the tap.
struct OfferSettings {
    std::string product;
    bool promotional = false;
    template <class V>
    static void describe(V& v) {
        v("product", &OfferSettings::product);
        v("promotional", &OfferSettings::promotional);
    }
};

// IAPOfferButton::awake looks its offer up by productId, so the id has to be in place before awake
// runs.
Status makeOffer(Node& node, const ComponentSpec& spec, const TemplateContext&) {
    auto s = spec.read<OfferSettings>();
    if (!s) return Error{s.error()};
    auto& offer = node.addComponent<IAPOfferButton>();
    offer.productId = s->product;
    offer.isPromotional = s->promotional;
    return success();
}

// The initial value stands in when the template names no icon; describe lets a template replace
// it.
struct IconSettings {
    std::string iconSprite = "Dialogs/heart";
    template <class V>
    static void describe(V& v) {
        v("iconSprite", &IconSettings::iconSprite);
    }
};

// One body serves the three reward dialogs. C needs a RewardIconPrefab member that accepts a
// Sprite, otherwise the registration below does not compile.
template <class C>
Status makeRewardPopup(Node& node, const ComponentSpec& spec, const TemplateContext& context) {
    auto s = spec.read<IconSettings>();
    if (!s) return Error{s.error()};
    node.addComponent<C>().RewardIconPrefab = spriteNamed(context, s->iconSprite);
    return success();
}

struct GiftSettings {
    int heartCheck = 0;
    template <class V>
    static void describe(V& v) {
        v("heartCheck", &GiftSettings::heartCheck);
    }
};

Status makeGiftButton(Node& node, const ComponentSpec& spec, const TemplateContext&) {
    auto s = spec.read<GiftSettings>();
    if (!s) return Error{s.error()};
    node.addComponent<DailyRewardButton>().HeartCheck = s->heartCheck;
    return success();
}

struct SettingSprites {
    std::string bgmOn, bgmOff, sfxOn, sfxOff, loginSprite, logoutSprite;
    template <class V>
    static void describe(V& v) {
        v("bgmOn", &SettingSprites::bgmOn);
        v("bgmOff", &SettingSprites::bgmOff);
        v("sfxOn", &SettingSprites::sfxOn);
        v("sfxOff", &SettingSprites::sfxOff);
        v("loginSprite", &SettingSprites::loginSprite);
        v("logoutSprite", &SettingSprites::logoutSprite);
    }
};

Status makeSettings(Node& node, const ComponentSpec& spec, const TemplateContext& context) {
    auto s = spec.read<SettingSprites>();
    if (!s) return Error{s.error()};
    auto& dialog = node.addComponent<SettingDialog>();
    dialog.sprite_BGMOn = spriteNamed(context, s->bgmOn);
    dialog.sprite_BGMOff = spriteNamed(context, s->bgmOff);
    dialog.sprite_SFXOn = spriteNamed(context, s->sfxOn);
    dialog.sprite_SFXOff = spriteNamed(context, s->sfxOff);
    // The template keys are neutral, loginSprite and logoutSprite, while the dialog's fields name
    // the service; this is where the two are matched.
    dialog.sprite_FacebookLogin = spriteNamed(context, s->loginSprite);
    dialog.sprite_FacebookLogout = spriteNamed(context, s->logoutSprite);
    return success();
}

struct VersionSettings {
    std::string appPackageName;
    template <class V>
    static void describe(V& v) {
        v("appPackageName", &VersionSettings::appPackageName);
    }
};

Status makeVersionDialog(Node& node, const ComponentSpec& spec, const TemplateContext&) {
    auto s = spec.read<VersionSettings>();
    if (!s) return Error{s.error()};
    node.addComponent<GlobalVersionDialog>().AppPackageName = s->appPackageName;
    return success();
}

struct TextKey {
    std::string key;
    template <class V>
    static void describe(V& v) {
        v("key", &TextKey::key);
    }
};

// The key goes in through the constructor, unlike the other settings here, which are assigned to
// fields after the component exists.
Status makeLocalizedText(Node& node, const ComponentSpec& spec, const TemplateContext&) {
    auto s = spec.read<TextKey>();
    if (!s) return Error{s.error()};
    node.addComponent<LocalizatedUIText>(s->key);
    return success();
}

// A type that is already registered keeps its factory. Registration can therefore run again on the
// same registry, and a factory added earlier under one of these names wins over the one given
// here.
void addOnce(ComponentRegistry& registry, std::string type, ComponentFactory factory) {
    if (!registry.contains(type)) registry.add(std::move(type), std::move(factory));
}

// A template under a top-level node of the scene, or on the top level below the message
// dialogs (whose layer was added first).
Status addPart(Scene& scene, std::string_view name, const char* parent) {
    auto document = BuiltInResources::shared().loadTemplate(name);
    if (!document) return Error{"the template " + std::string(name) + " cannot be read: " + document.error()};
    TemplateContext context{&BuiltInResources::shared(), nullptr};
    std::unique_ptr<Node> tree = instantiate(**document, context);
    if (parent) {
        Node* holder = scene.find(parent);
        // The tree is still owned by the unique_ptr at this point, so this return frees it and
        // leaves the scene as it was.
        if (!holder) return Error{std::string("the scene has no ") + parent};
        holder->addChild(std::move(tree));
        return success();
    }
    // Taking over the message dialogs' index puts the new node directly before them and moves them
    // up by one. With the dialogs at index 0, the three shared canvases end at 0, 1 and 2 and the
    // dialogs at 3, so the canvases keep the order of their table. Without a dialogs node the part
    // stays where addNode put it.
    Node& placed = scene.addNode(std::move(tree));
    if (Node* dialogs = scene.find(WarningDialogHandler::dialogCanvasName))
        placed.setSiblingIndex(dialogs->siblingIndex());
    return success();
}

}  // namespace

void registerEconomyComponents(ComponentRegistry& registry) {
    addOnce(registry, "CurrencyBarHandler", makeBar);
    addOnce(registry, "IAPOfferButton", makeOffer);
    addOnce(registry, "IAPDialogHandler", addPlain<IAPDialogHandler>);
    addOnce(registry, "IAPPromotionalDialog", addPlain<IAPPromotionalDialog>);
    addOnce(registry, "Giftbox", addPlain<Giftbox>);
    addOnce(registry, "PopupBG", addPlain<PopupBG>);
    addOnce(registry, "PauseBG", addPlain<PauseBG>);
    addOnce(registry, "DailyRewardButton", makeGiftButton);
    addOnce(registry, "ConfirmAdsDialog", addPlain<ConfirmAdsDialog>);
    addOnce(registry, "DailyRewardDialog", makeRewardPopup<DailyRewardDialog>);
    addOnce(registry, "HeartRecoverDialog", makeRewardPopup<HeartRecoverDialog>);
    addOnce(registry, "RewardDialogHandler", makeRewardPopup<RewardDialogHandler>);
    addOnce(registry, "SettingDialog", makeSettings);
    addOnce(registry, "GlobalVersionDialog", makeVersionDialog);
    addOnce(registry, "RedirectButton", addPlain<RedirectButton>);
    addOnce(registry, "LocalizatedUIText", makeLocalizedText);
}

// Stops at the first part that fails and returns its error; the parts placed before it stay in the
// scene. Nothing looks for parts already present, so call it once per scene.
Status addEconomyScreens(Scene& scene, EconomyScene kind) {
    struct Part {
        const char* templateName;
        const char* parent;  // a path from the scene's top; null: the top level
    };
    // The order counts: later canvases land above earlier ones, and all three must be in place
    // before the tables below name them as parents.
    static constexpr Part shared[] = {{"Prefabs/EconomyPrefab/SystemCanvas", nullptr},
                                      {"Prefabs/EconomyPrefab/CurrencyBarCanvas", nullptr},
                                      {"Prefabs/EconomyPrefab/PopupCanvas", nullptr}};
    static constexpr Part home[] = {{"Prefabs/EconomyPrefab/DailyGift", "CurrencyBarCanvas/CurrencyBar"},
                                    {"Prefabs/EconomyPrefab/Giftbox", "SystemCanvas/HomeShortcuts"},
                                    {"Prefabs/EconomyPrefab/HomePopups", "PopupCanvas"}};
    static constexpr Part gamePlay[] = {{"Prefabs/EconomyPrefab/RewardDialog", "PopupCanvas"}};
    for (const Part& part : shared)
        if (Status added = addPart(scene, part.templateName, part.parent); !added) return added;
    // The two tables hold three entries and one, so their array types differ; the spans give both
    // branches one type that still knows its length. Each kind other than home takes the gamePlay
    // table.
    for (const Part& part : kind == EconomyScene::home ? std::span<const Part>(home) : std::span<const Part>(gamePlay))
        if (Status added = addPart(scene, part.templateName, part.parent); !added) return added;
    return success();
}

}  // namespace sl
