/*
 * Fills a server with fixed sample data through one Loader that writes every key via
 * Database::put, so expiries and change notifications follow the same path as other writes.
 * loadDemoData runs the steps in a set order on the default workspace: users, orders, documents,
 * scalars and expiring keys, then an index on order status. It then builds the travel project when
 * the configuration has projects, and creates the accounts last. The fixed seed of the random
 * generator makes the document embeddings the same on every run.
 */
#include "demo_data.h"

#include "server_clock.h"
#include "server_core.h"

#include <boost/json/value.hpp>

#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <random>

namespace json = boost::json;

namespace devserver {

namespace {

// Durations in milliseconds, the unit of nowMs and of the ttl given to Loader::put.
constexpr qint64 kMinuteMs = 60 * 1000;
constexpr qint64 kHourMs = 60 * kMinuteMs;
constexpr qint64 kDayMs = 24 * kHourMs;

struct Person {
    const char *name;
    const char *city;
    const char *country;
    const char *role;
    int age;
};

// users() makes one user key per entry, and orders() picks buyers from these entries by index.
constexpr std::array<Person, 12> kPeople = {{
    {"Orvan Lisk", "Lyon", "FR", "admin", 41},
    {"Mira Tassel", "Porto", "PT", "editor", 29},
    {"Jonas Brell", "Ghent", "BE", "viewer", 35},
    {"Ilse Varga", "Graz", "AT", "editor", 52},
    {"Teo Marquand", "Lyon", "FR", "admin", 38},
    {"Sana Okafor", "Leeds", "GB", "viewer", 24},
    {"Pavel Drozd", "Brno", "CZ", "editor", 47},
    {"Lina Moreau", "Nantes", "FR", "viewer", 31},
    {"Kofi Asante", "Accra", "GH", "editor", 44},
    {"Ada Fenwick", "York", "GB", "admin", 36},
    {"Rui Caldas", "Braga", "PT", "viewer", 27},
    {"Hana Sato", "Kobe", "JP", "editor", 33},
}};

// direction is the base vector of a topic's documents, and documents() adds noise to each of its
// eight components. titles holds one title per round, six in all.
struct Topic {
    const char *name;
    std::array<double, 8> direction;
    std::array<const char *, 6> titles;
};

const std::array<Topic, 4> kTopics = {{
    {"databases",
     {0.9, 0.1, 0.3, -0.2, 0.05, 0.4, -0.1, 0.2},
     {"Choosing a key layout", "Indexes without regret", "Compaction explained",
      "Replication for small teams", "Typed values in practice", "Backups that restore"}},
    {"travel",
     {-0.3, 0.85, 0.1, 0.4, -0.2, 0.0, 0.3, -0.1},
     {"Night trains of Europe", "Packing light", "Porto in three days", "Flying with a bike",
      "Hostels worth the detour", "Border crossings by sea"}},
    {"cooking",
     {0.1, -0.2, 0.9, 0.2, 0.4, -0.3, 0.0, 0.1},
     {"Bread from a cold oven", "Miso beyond soup", "The weeknight curry", "Fermenting at home",
      "Knife skills", "One-pan dinners"}},
    {"astronomy",
     {0.2, 0.1, -0.3, 0.9, 0.0, 0.2, 0.5, -0.4},
     {"Finding Andromeda", "A first telescope", "Meteor showers of the year",
      "Photographing the moon", "Light pollution maps", "Reading a star chart"}},
}};

constexpr std::array<const char *, 5> kOrderStatuses = {"pending", "paid", "shipped", "delivered",
                                                        "cancelled"};

// Zero-pads to two digits: 5 gives "05", while 14 stays "14".
std::string twoDigits(int number) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", number);
    return text;
}

// Casts to unsigned char before tolower, since passing a negative char value is undefined.
std::string lowercaseAscii(std::string text) {
    for (char &c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Rounds to four decimals: 0.93123 becomes 0.9312.
double rounded(double value) {
    return std::round(value * 10000) / 10000;
}

class Loader {
public:
    // The fixed seed makes every run draw the same noise, so the embeddings repeat exactly.
    explicit Loader(ServerCore &core) : m_core(core), m_random(2911) {}

    // A ttl of zero or less passes 0, which removes any expiry instead of keeping it. A rewrite
    // through this method without a ttl therefore leaves the key with no expiry.
    void put(Workspace &workspace, const std::string &key, Kind kind, json::value value,
             qint64 ttlMs = 0) {
        m_core.database().put(workspace, key, kind, std::move(value),
                              ttlMs > 0 ? nowMs() + ttlMs : 0);
    }

    // Dates and times exist from version 2; older servers keep them as text.
    Kind dated(Kind kind) const { return m_core.config().majorVersion >= 2 ? kind : Kind::String; }

    // Writes keys user:1 to user:12. The index i picks the flags: a multiple of 3 gets beta, i%4
    // of 1 gets newsletter, and i%5 of 4 makes the user inactive. signup uses month 1+i%12 and day
    // 3+i, so i=11 gives month 12, day 14.
    void users(Workspace &workspace) {
        for (size_t i = 0; i < kPeople.size(); ++i) {
            const Person &person = kPeople[i];
            const std::string name = person.name;
            json::array tags;
            if (i % 3 == 0)
                tags.push_back("beta");
            if (i % 4 == 1)
                tags.push_back("newsletter");
            json::object address;
            address["city"] = person.city;
            address["country"] = person.country;
            json::object user;
            user["name"] = name;
            // The email takes the part of the name before the first space, lowercased. With no
            // space, find returns npos and substr takes the whole name.
            user["email"] = lowercaseAscii(name.substr(0, name.find(' '))) + "@example.org";
            user["role"] = person.role;
            user["age"] = person.age;
            user["active"] = i % 5 != 4;
            user["address"] = std::move(address);
            user["tags"] = std::move(tags);
            user["signup"] = "2025-" + twoDigits(static_cast<int>(1 + i % 12)) + "-" +
                             twoDigits(static_cast<int>(3 + i));
            put(workspace, "user:" + std::to_string(i + 1), Kind::Object, std::move(user));
        }
    }

    void orders(Workspace &workspace) {
        static constexpr std::array<std::pair<const char *, double>, 6> kItems = {{
            {"TEA-SENCHA", 12.5},
            {"MUG-STONE", 18.0},
            {"KETTLE-1L", 54.9},
            {"FILTER-50", 4.2},
            {"GRINDER", 89.0},
            {"BEANS-1KG", 23.75},
        }};
        // Sixteen orders, order:1001 to order:1016. Order n has n%3+1 items, and item k uses
        // kItems[(n+2k)%6] with quantity 1+(n+k)%3. Example n=3: one item, index 3 at 4.2 times
        // quantity 1, so the total is 4.2.
        for (int n = 0; n < 16; ++n) {
            json::array items;
            double total = 0;
            for (int k = 0; k <= n % 3; ++k) {
                const auto &[sku, price] = kItems[static_cast<size_t>((n + k * 2) % 6)];
                const int quantity = 1 + (n + k) % 3;
                json::object item;
                item["sku"] = sku;
                item["qty"] = quantity;
                item["price"] = price;
                items.push_back(std::move(item));
                total += price * quantity;
            }
            // The buyer index n*5%12 matches the user key, since each user key is that index plus
            // one: n=3 gives index 3 and user:4.
            const Person &buyer = kPeople[static_cast<size_t>(n * 5 % 12)];
            json::object shipping;
            shipping["city"] = buyer.city;
            shipping["express"] = n % 4 == 0;
            json::object order;
            order["user"] = "user:" + std::to_string(n * 5 % 12 + 1);
            order["status"] = kOrderStatuses[0];
            order["total"] = rounded(total);
            order["currency"] = "EUR";
            order["items"] = std::move(items);
            order["shipping"] = std::move(shipping);
            order["placed"] =
                "2026-01-" + twoDigits(2 + n) + "T" + twoDigits(8 + n % 10) + ":15:00Z";
            const std::string key = "order:" + std::to_string(1001 + n);
            // Passed as a copy, since order is changed and written again below.
            put(workspace, key, Kind::Object, order);
            // Orders move through their statuses: each step rewrites the
            // record, which is what leaves the file fragmented.
            for (int step = 1; step <= (n % 5); ++step) {
                // Step s sets status s, so order n ends at status n%5. For example, n=3 ends
                // delivered, while a multiple of 5 stays pending and is never rewritten.
                order["status"] = kOrderStatuses[static_cast<size_t>(step)];
                put(workspace, key, Kind::Object, order);
            }
        }
    }

    void documents(Workspace &workspace) {
        // Noise with standard deviation 0.12 is added to each component of a topic's direction.
        std::normal_distribution<double> noise(0.0, 0.12);
        int number = 1;
        // Six rounds over four topics give 24 documents, doc:1 to doc:24, interleaved by topic.
        // Round r uses each topic's r-th title, and rounds 2 and 5 are marked French.
        for (size_t round = 0; round < 6; ++round) {
            for (const Topic &topic : kTopics) {
                json::array embedding;
                for (const double component : topic.direction)
                    embedding.push_back(rounded(component + noise(m_random)));
                json::object document;
                document["title"] = topic.titles[round];
                document["topic"] = topic.name;
                document["lang"] = round % 3 == 2 ? "fr" : "en";
                // Word counts stay within 600 to 2999. Document 8 gives 8*337=2696, and
                // 2696%2400=296, so 896 words.
                document["words"] = 600 + static_cast<int>((number * 337) % 2400);
                document["embedding"] = std::move(embedding);
                put(workspace, "doc:" + std::to_string(number++), Kind::Object,
                    std::move(document));
            }
        }
    }

    void scalars(Workspace &workspace) {
        put(workspace, "greeting", Kind::String, "Hello from the VazaRI development server");
        put(workspace, "config:motd", Kind::String,
            "Maintenance window: Sundays 03:00-04:00 UTC.\nWrites are queued meanwhile.");
        put(workspace, "counter:visits", Kind::Number, 48213);
        put(workspace, "ratio:conversion", Kind::Number, 0.0375);
        put(workspace, "feature:dark_mode", Kind::Boolean, true);
        put(workspace, "feature:beta_search", Kind::Boolean, false);
        put(workspace, "placeholder:todo", Kind::Null, nullptr);
        // The first bytes of a PNG file.
        put(workspace, "avatar:ann", Kind::Bytes, "iVBORw0KGgoAAAANSUhEUgAAABAAAAAQCAYAAAAf8/9h");
        // dated() turns these three into plain strings for a major version below 2.
        put(workspace, "release:date", dated(Kind::Date), "2026-10-27");
        put(workspace, "launch:at", dated(Kind::DateTime), "2026-10-27T13:30:00Z");
        put(workspace, "backup:time", dated(Kind::Time), "03:30:00");
        json::array queue = {"welcome:42", "invoice:1007", "reminder:1012"};
        put(workspace, "queue:emails", Kind::Array, std::move(queue));
        json::array popular = {"tea", "kettle", "grinder", "gift"};
        put(workspace, "tags:popular", Kind::Array, std::move(popular));
    }

    // Each put here gives a ttl, so these keys enter the expiry set at now plus their ttl, from
    // one minute up to three days.
    void expiring(Workspace &workspace) {
        json::object session;
        session["user"] = "user:2";
        session["ip"] = "192.0.2.44";
        session["agent"] = "Vesk Studio";
        put(workspace, "session:7f3a", Kind::Object, session, kMinuteMs);
        session["user"] = "user:6";
        session["ip"] = "198.51.100.9";
        put(workspace, "session:91bc", Kind::Object, std::move(session), 15 * kMinuteMs);
        put(workspace, "otp:ann", Kind::Number, 482913, 5 * kMinuteMs);
        put(workspace, "lock:report", Kind::Boolean, true, 2 * kMinuteMs);
        put(workspace, "cache:home", Kind::String, "<html><body>Welcome back</body></html>",
            kHourMs);
        json::object promo;
        promo["code"] = "SPRING26";
        promo["discount"] = 0.15;
        put(workspace, "promo:spring", Kind::Object, std::move(promo), 3 * kDayMs);
        // Short-lived keys that are already gone leave tombstones, as in real use.
        for (int i = 0; i < 6; ++i) {
            const std::string key = "tmp:upload:" + std::to_string(i);
            put(workspace, key, Kind::String,
                json::string("chunk " + std::to_string(i) + " of a finished upload"));
            // Removing right after writing sends a del notification after the put one. No expiry
            // tuple is left behind, since the key was written without a ttl.
            m_core.database().remove(workspace, key);
        }
    }

    // Creates the travel project and its two workspaces directly, then fills four flights and
    // three hotels.
    void travel() {
        Database &database = m_core.database();
        database.createProject("travel");
        Workspace &flights = database.createWorkspace("travel.flights");
        Workspace &hotels = database.createWorkspace("travel.hotels");
        const std::array<std::array<const char *, 4>, 4> kFlights = {{
            {"AF1234", "CDG", "OPO", "2026-05-02T07:40:00Z"},
            {"LH402", "FRA", "JFK", "2026-05-03T10:05:00Z"},
            {"TP1947", "LIS", "BRU", "2026-05-04T16:20:00Z"},
            {"BA117", "LHR", "JFK", "2026-05-06T08:25:00Z"},
        }};
        int seat = 12;
        for (const auto &[number, from, to, departs] : kFlights) {
            json::object flight;
            flight["from"] = from;
            flight["to"] = to;
            flight["departs"] = departs;
            flight["seats_left"] = seat;
            // seats_left runs 12, 36, 28, 4, with each value three times the last, modulo 40.
            seat = seat * 3 % 40;
            put(flights, std::string("flight:") + number, Kind::Object, std::move(flight));
        }
        const std::array<std::array<const char *, 2>, 3> kHotels = {
            {{"porto-ribeira", "Porto"}, {"paris-opera", "Paris"}, {"ghent-canal", "Ghent"}}};
        int stars = 3;
        for (const auto &[name, city] : kHotels) {
            json::object hotel;
            hotel["city"] = city;
            // Stars count up from 3, one per hotel, giving 3, 4 and 5.
            hotel["stars"] = stars++;
            hotel["rooms"] = json::array{"single", "double"};
            put(hotels, std::string("hotel:") + name, Kind::Object, std::move(hotel));
        }
    }

    void accounts() {
        AccountStore &accounts = m_core.accounts();
        const ServerConfig &config = m_core.config();
        // Account creation times are in seconds, while the failed-login records below use
        // milliseconds; both count back from now.
        const qint64 now = nowMs() / 1000;
        Account &ann = accounts.create("ann", kDemoAnnPassword, Role::Editor, now - 40 * 24 * 3600);
        Account &bob = accounts.create("bob", kDemoBobPassword, Role::Viewer, now - 12 * 24 * 3600);
        ann.grants.push_back({"default", Access::Write});
        bob.grants.push_back({"default", Access::Read});
        // With personal workspaces, each demo account gets its own u_<name> workspace holding one
        // note. Otherwise both get grants on the travel workspaces instead.
        if (config.personalWorkspaces()) {
            for (Account *account : {&ann, &bob}) {
                account->home = "u_" + account->name;
                Workspace &home = m_core.database().createWorkspace(account->home);
                put(home, "notes:todo", Kind::String,
                    json::string("Personal notes of " + account->name));
            }
        } else {
            ann.grants.push_back({"travel.*", Access::Write});
            bob.grants.push_back({"travel.flights", Access::Read});
        }
        // Only ann is given a default workspace here.
        ann.defaultWorkspace = "default";
        const qint64 nowMillis = nowMs();
        accounts.recordFailure(
            {nowMillis - 3 * kHourMs, "root", QStringLiteral("203.0.113.7"), "no such user"});
        accounts.recordFailure(
            {nowMillis - 2 * kHourMs, "admin", QStringLiteral("198.51.100.23"), "no such user"});
        accounts.recordFailure(
            {nowMillis - 25 * kMinuteMs, "ann", QStringLiteral("127.0.0.1"), "wrong password"});
    }

private:
    ServerCore &m_core;
    std::mt19937 m_random;
};

} // namespace

void loadDemoData(ServerCore &core) {
    Loader loader(core);
    // The default workspace must already exist, since its pointer is dereferenced without a check.
    Workspace &main = *core.database().workspace("default");
    loader.users(main);
    loader.orders(main);
    loader.documents(main);
    loader.scalars(main);
    loader.expiring(main);
    // The index is created only after all order writes, including the status rewrites, are done.
    main.createIndex(parseTarget("order:*.status"));
    if (core.config().hasProjects())
        loader.travel();
    loader.accounts();
}

} // namespace devserver
