#pragma once

namespace devserver {

class ServerCore;

// Fills an empty server with sample data that makes every screen of the
// desktop program meaningful: users and orders, documents with embeddings,
// every kind of value, expiring keys, a project with two workspaces, the
// accounts "ann" (editor) and "bob" (viewer) and a few failed logins.
void loadDemoData(ServerCore &core);

inline constexpr const char *kDemoAnnPassword = "ann-demo-2911";
inline constexpr const char *kDemoBobPassword = "bob-demo-2911";

} // namespace devserver
