#pragma once

#include "domain/lists/RowList.h"

/**
 * What a list query gives: the rows in list order and the number of records that failed only
 * the period because their relevant visits have no date (each query says which visits count).
 * `rows` shares the rows of the index that made it (see RowList).
 */
template <typename Row>
struct ListResult
{
    RowList<Row> rows;
    int undatedCount = 0;

    friend bool operator==(const ListResult &, const ListResult &) = default;
};
