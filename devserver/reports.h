#pragma once

#include "connection_state.h"

#include <boost/json/object.hpp>

namespace devserver {

class ServerCore;

// The answers that both the JSON calls and the shell give, built in one place.
boost::json::object whoamiReport(ServerCore &core, ConnectionState &state);
boost::json::object workspacesReport(ServerCore &core, ConnectionState &state);
boost::json::object statsReport(ServerCore &core, ConnectionState &state);
boost::json::object usersReport(ServerCore &core, ConnectionState &state);

} // namespace devserver
