#pragma once
// Builders of the run managers' objects for the scene assembly.
namespace engine {
class World;
class GameObject;
}
class ServicesRuntime;

struct RunServiceObjects {
  engine::GameObject* ads = nullptr;            // "AdsManager": AdMediationManager, AdvertisementManager, InterstitialsManager
  engine::GameObject* analytics = nullptr;      // "Analytics": EventAnalytics, MarketingAnalytics
  engine::GameObject* notifications = nullptr;  // "Notifications": SendCustomNotification
};

// Call from every scene builder (boot and game scenes), before or after the scene's own objects: it
// creates the three run-manager objects of that scene. The first ones publish themselves and persist
// across scene loads; the copies a later load creates remove their own objects, as the managers do.
// The ad units and SDK key come from runtime.adsSettings(). Also creates the packages' pump once per run.
// Without a runtime (nullptr and ServicesRuntime::current() is none) it creates nothing.
RunServiceObjects BuildRunServices(engine::World& world, ServicesRuntime* runtime = nullptr);
