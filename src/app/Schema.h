#pragma once
// Tables of both databases: names and columns in creation order.
#include <string>
#include <vector>

struct TableDef {
    const char* name;
    // "Nr INTEGER, Bezeichnung STRING, ..."
    std::vector<std::pair<const char*, const char*>> columns;
};

const std::vector<TableDef>& VereinTabellen();  // club database, 8 tables
const std::vector<TableDef>& WklTabellen();     // leader database, 16 tables
std::string CreateTableText(const TableDef& t);
