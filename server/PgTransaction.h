#pragma once
#include "server/PgConnection.h"

namespace lakeside::server {

// Rolls back unless committed, so a failed write leaves the database as it was.
class PgTransaction {
public:
    explicit PgTransaction(PgConnection& c) : c_(c) { c_.Begin(); }
    ~PgTransaction() {
        if (!done_) c_.Rollback();
    }
    void Commit() {
        c_.Commit();
        done_ = true;
    }

private:
    PgConnection& c_;
    bool done_ = false;
};

}  // namespace lakeside::server
