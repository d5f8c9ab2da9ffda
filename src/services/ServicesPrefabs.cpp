/*
 * Connects a scene's service components to the packages owned by the runtime. It first makes sure
 * the runtime has a pump, then builds three objects and hands their components pointers into the
 * runtime, so the runtime has to outlive them.
 */
#include "services/ServicesPrefabs.h"

#include "engine/GameObject.h"
#include "engine/World.h"
#include "services/AdMediationManager.h"
#include "services/AdvertisementManager.h"
#include "services/EventAnalytics.h"
#include "services/InterstitialsManager.h"
#include "services/MarketingAnalytics.h"
#include "services/SendCustomNotification.h"
#include "services/ServicesRuntime.h"

RunServiceObjects BuildRunServices(engine::World& world, ServicesRuntime* runtime) {
  ServicesRuntime* rt = runtime ? runtime : ServicesRuntime::current();
  RunServiceObjects out;
  if (!rt) return out;

  // The runtime keeps the reference to the pump, so a second scene build finds it set and adds no
  // other.
  if (!rt->pump) {
    auto* go = world.CreateObject("ServicePackages");
    auto* pump = go->AddComponent<ServicePackagesPump>();
    pump->runtime = rt;
    rt->pump = engine::Ref<engine::Component>(pump);
    // Without this a scene load would take the pump with it, and the packages would get no more
    // time.
    world.DontDestroyOnLoad(go);
  }

  out.ads = world.CreateObject("AdsManager");
  auto* mediation = out.ads->AddComponent<AdMediationManager>();
  const AdsSettings& settings = rt->adsSettings();
  mediation->sdkKey = settings.sdkKey;
  mediation->rewardedAdUnitId = settings.rewardedAdUnitId;
  mediation->interstitialAdUnitId = settings.interstitialAdUnitId;
  mediation->bannerAdUnitId = settings.bannerAdUnitId;
  mediation->network = &rt->ads();
  out.ads->AddComponent<AdvertisementManager>();
  out.ads->AddComponent<InterstitialsManager>();

  out.analytics = world.CreateObject("Analytics");
  auto* events = out.analytics->AddComponent<EventAnalytics>();
  events->package = &rt->analytics();
  // Points at the runtime's own field, so a later setOnline shows here with no further call.
  events->reachability = &rt->reachability();
  auto* marketing = out.analytics->AddComponent<MarketingAnalytics>();
  marketing->package = &rt->marketing();

  out.notifications = world.CreateObject("Notifications");
  auto* reminder = out.notifications->AddComponent<SendCustomNotification>();
  reminder->service = &rt->notifications();
  return out;
}
