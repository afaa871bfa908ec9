// The personal page's grid and counts: batches of records read from the store, the chain
// of batches when one adds no row, and the counts per kind for the category list.
#include <nlohmann/json.hpp>

#include "personal/HomeScene_GeRen.h"
#include "personal/RecordFields.h"
#include "service/QueryTemplates.h"
#include "service/Request.h"
#include "service/play.h"
#include "engine/Engine.h"
#include "shell/Definitions.h"
#include "toolkit/TVCtlBase.h"

namespace {

// The group prefixes of the count query's rows after the type word, in the category
// list's order after 全部.
constexpr const char* kKindPrefixes[] = {":dianying", ":dianshij", ":classDon", ":classZon", ":classZhi"};

bool isRecordType(const std::string& type) {
    return type == play::kHistory || type == play::kFavourite || type == play::kSubscription;
}

} // namespace

std::size_t HomeScene_GeRen::addBatch(const std::string& type, std::int64_t begin, int count, int classFilter) {
    const nlohmann::json rows = records_.getrows(PAGE_QUERY, type, begin, count);
    for (const auto& record : rows) {
        // A record without a usable id cannot be a tile: ids name tiles, and the focus
        // finds tiles by their id.
        auto id = wholeNumber(record, "video_id");
        if (!id || *id <= 0 || *id > INT32_MAX) continue;
        const int classNumber = static_cast<int>(wholeNumber(record, "class").value_or(0));
        if (classFilter != 1 && classFilter != classNumber) continue;
        auto tile = CreateTVCtlBase(engine_);
        tile->SetCtlID(static_cast<int>(*id));
        const std::string name = textMember(record, "video_name");
        tile->SetCtlName(name);
        tile->SetCtlTitle(name);
        tile->SetCtlRemark("");
        tile->SetCtlGrade("");
        tile->SetCtlClass(classNumber - 1);
        m_pCenterFrame->AddCtl(tile);
        tile->UpdateCtl();
        if (auto path = request_.getResPath(textMember(record, "img"), Command::GeRenTotal, *id, tile)) tile->SetPicture(*path);
    }
    return rows.size();
}

void HomeScene_GeRen::updateCenter(const std::string& type, std::int64_t begin, int count, int classFilter) {
    if (!m_pCenterFrame) return;
    m_pCenterFrame->RemoveAll();
    addBatch(type, begin, count, classFilter);
    m_EmptyNote.Update();
}

void HomeScene_GeRen::updateNext(const std::string& type, std::int64_t begin, int count, int classFilter) {
    if (!m_pCenterFrame) return;
    const std::size_t read = addBatch(type, begin, count, classFilter);
    m_EmptyNote.Update();
    // When the batch added no row below the focus, this move finds none and asks for
    // the next batch again (OnEndCommand), until one adds a row or the records run out.
    if (read > 0 && m_pCenterFrame->GetCtlCount() > 0) m_pCenterFrame->OnEventArrowDown();
}

void HomeScene_GeRen::OnEndCommand() {
    if (!isRecordType(classify.classType) || !m_pCenterFrame) return;
    if (readingBatches_) {
        batchWanted_ = true;
        return;
    }
    readingBatches_ = true;
    do {
        batchWanted_ = false;
        // The grid can reach no row beyond its last one; reading on would only pile up
        // tiles nobody can focus.
        if (m_pCenterFrame->GetCroVerCnt().row >= Max_CroIndex) break;
        nBegin += kBatch;
        updateNext(classify.classType, nBegin, kBatch, nClass);
    } while (batchWanted_);
    readingBatches_ = false;
}

void HomeScene_GeRen::setClassInfo(const std::string& type) {
    int counts[std::size(kKindPrefixes)] = {};
    if (auto reply = records_.getarray(COUNT_QUERY, type); reply && reply->is_object()) {
        auto data = reply->find("data");
        if (data != reply->end() && data->is_array()) {
            for (const auto& row : *data) {
                const std::string key = textMember(row, "key");
                const auto value = wholeNumber(row, "value");
                if (!value || *value < 0) continue;
                for (std::size_t i = 0; i < std::size(kKindPrefixes); ++i)
                    if (key == type + kKindPrefixes[i]) counts[i] = static_cast<int>(std::min<std::int64_t>(*value, INT32_MAX));
            }
        }
    }
    long long all = 0;
    for (int n : counts) all += n;
    classify.SetItemInfo(static_cast<int>(std::min<long long>(all, INT32_MAX)), counts[0], counts[1], counts[2], counts[3],
                         counts[4]);
}
