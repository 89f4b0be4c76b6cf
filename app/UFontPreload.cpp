#include "UFontPreload.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QThread>

UFontPreload::UFontPreload(const QStringList& families)
    : m_pThread(QThread::create([families] {
          QFontDatabase::families();
          // The database keeps what stands in for a family that is not
          // installed once it has been asked.
          for (const QString& family : families)
              QFontInfo(QFont(family)).family();
      }))
{
    m_pThread->start();
}

UFontPreload::~UFontPreload()
{
    m_pThread->wait();
}
