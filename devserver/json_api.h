#pragma once

#include "connection_state.h"

#include <boost/json/object.hpp>

namespace devserver {

class ServerCore;

// The JSON calls (opcode 8): one object naming its operation in "op".
class JsonApi {
public:
    explicit JsonApi(ServerCore &core) : m_core(core) {}

    // Returns the answer object; a refusal throws RequestError.
    boost::json::object call(ConnectionState &state, const boost::json::object &request);

private:
    boost::json::object scan(ConnectionState &state, const boost::json::object &request);
    boost::json::object get(ConnectionState &state, const boost::json::object &request);
    boost::json::object put(ConnectionState &state, const boost::json::object &request);
    boost::json::object del(ConnectionState &state, const boost::json::object &request);
    boost::json::object explain(ConnectionState &state, const boost::json::object &request);
    boost::json::object query(ConnectionState &state, const boost::json::object &request);
    boost::json::object similar(ConnectionState &state, const boost::json::object &request);

    ServerCore &m_core;
};

} // namespace devserver
