#pragma once

#include "catalog/Model.h"

#include <cstdint>
#include <map>
#include <vector>

namespace catalog {

// The invented sample catalogue: immutable once built, so request threads read it freely.
class Catalogue {
public:
    static constexpr uint64_t kDefaultSeed = 20140601;

    // The same seed always gives the same catalogue.
    static Catalogue generate(uint64_t seed = kDefaultSeed);

    uint64_t seed() const { return seed_; }
    const std::vector<Title>& titles() const { return titles_; }
    const std::vector<Actor>& actors() const { return actors_; }
    const std::vector<Topic>& topics() const { return topics_; }

    std::vector<const Title*> ofClass(ContentClass cls) const;
    const Title* title(int id) const;
    const Actor* actor(int id) const;
    const Topic* topic(int id) const;

private:
    friend class CatalogueBuilder;
    void index();

    uint64_t seed_ = 0;
    std::vector<Title> titles_;
    std::vector<Actor> actors_;
    std::vector<Topic> topics_;
    std::map<int, size_t> titleAt_, actorAt_, topicAt_;
};

// Ids are unique across every kind, so a tile's id never names two things.
constexpr int kMovieIdBase = 10000;
constexpr int kSeriesIdBase = 20000;
constexpr int kAnimationIdBase = 30000;
constexpr int kVarietyIdBase = 40000;
constexpr int kLiveIdBase = 50000;
constexpr int kActorIdBase = 60000;
// Topics are numbered from 1: a topic opened without a known id asks for topic 1.

}  // namespace catalog
