/*
 * Converts each message from CP1251 to UTF-8 and flushes it; the stream is held by reference, so
 * it must outlive the host.
 */
#include "BatchHost.h"

#include <ostream>

#include "Cp1251.h"

namespace torv {

CBatchHost::CBatchHost(std::ostream& messages, std::string pathName, std::string fileName)
    : m_messages(messages), m_pathName(std::move(pathName)), m_fileName(std::move(fileName))
{
}

void CBatchHost::MessageBox(const std::string& text) { m_messages << Utf8FromCp1251(text) << '\n' << std::flush; }

bool CBatchHost::ChooseTableFile(std::string& pathName, std::string& fileName)
{
    pathName = m_pathName;
    fileName = m_fileName;
    return true;
}

}  // namespace torv
