/*
 * Creates a uniquely named schema over a short-lived connection and builds a URL that selects it;
 * the destructor opens another connection to drop it.
 */
#include "server/PgScratchSchema.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <random>

#include "server/PgConnection.h"

namespace lakeside::server {

PgScratchSchema::PgScratchSchema(const std::string& baseUrl, const std::string& prefix) : base_(baseUrl) {
    static std::atomic<int> counter{0};
    // The process id separates programs running at once, the counter separates objects within one,
    // and the random part makes a clash with a leftover schema unlikely.
    name_ = prefix + "_" + std::to_string(getpid()) + "_" + std::to_string(counter++) + "_" +
            std::to_string(std::random_device{}() % 1000000);
    PgConnection admin(base_);
    admin.Script("CREATE SCHEMA " + admin.QuoteIdentifier(name_));
    // The name is letters, digits and _ only, so it needs no escaping inside the URL.
    url_ = base_ + (base_.find('?') == std::string::npos ? "?" : "&") + "options=-csearch_path%3D" + name_ +
           "&application_name=" + name_;
}

PgScratchSchema::~PgScratchSchema() {
    try {
        PgConnection admin(base_);
        admin.Script("DROP SCHEMA " + admin.QuoteIdentifier(name_) + " CASCADE");
    } catch (const std::exception& e) {
        // Only reported, because an exception leaving a destructor would end the program.
        std::fprintf(stderr, "cannot drop the schema %s: %s\n", name_.c_str(), e.what());
    }
}

}  // namespace lakeside::server
