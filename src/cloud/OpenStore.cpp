// Kept apart from SqlStore.cpp: only the servers and the tests open PostgreSQL stores,
// and the game, which opens SQLite alone, then never loads libpq.
#include "cloud/CloudStore.h"
#include "cloud/SqlConnection.h"
#include "cloud/SqlStore.h"

namespace ink::cloud {

std::unique_ptr<ICloudStore> OpenStore(const std::string& sSpec, std::string* pError)
{
    if (sSpec.rfind("sqlite:", 0) == 0) return OpenSqliteStore(sSpec.substr(7), pError);
    if (sSpec.rfind("postgresql://", 0) != 0 && sSpec.rfind("postgres://", 0) != 0) {
        if (pError) *pError = "a store is sqlite:PATH or postgresql://...";
        return nullptr;
    }
    auto pStore = std::make_unique<SqlStore>(SqlStore::Engine::Postgres, "postgresql",
                                             [sSpec] { return OpenPostgres(sSpec); }, 8);
    if (!pStore->IsOpen()) {
        if (pError) *pError = "cannot open the store " + pStore->Describe() + " (see the log)";
        return nullptr;
    }
    return pStore;
}

}  // namespace ink::cloud
