#pragma once
#include <cstddef>
#include <string>
#include <sys/types.h>

#include "platform/core/Status.h"
#include "platform/core/Time.h"

// Message ports: bounded first-in first-out queues of small fixed-size
// messages, addressed by id. Writing never blocks; a full port drops.
namespace platform {

using port_id = int32_t;

constexpr size_t kMaxPortMessageSize = 64;

port_id create_port(int32_t capacity, const char* name);
// kWouldBlock when the port is full (the message is dropped), kBadValue when
// the payload is larger than kMaxPortMessageSize.
status_t write_port(port_id port, int32_t code, const void* buffer, size_t size);
// Size of the next message; waits at most `timeout` µs (0: do not wait), then kWouldBlock.
ssize_t port_buffer_size_etc(port_id port, bigtime_t timeout);
// Takes the oldest message, waiting for one; returns the payload bytes copied.
ssize_t read_port(port_id port, int32_t* code, void* buffer, size_t size);
status_t delete_port(port_id port);
status_t get_port_name(port_id port, std::string& name);
ssize_t port_count(port_id port);  // messages waiting

}  // namespace platform
