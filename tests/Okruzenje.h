#pragma once

#include "common/Dijalozi.h"

#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// Every test runs in a temporary program folder with a fresh delivered database and
// scripted dialogs.
class RavoTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The folder, with the database installed (and opened when otvori is true).
    void pripremi(bool otvori = true);
    QString putanja(const QString& relativno) const;
    void pisiFajl(const QString& relativno, const QByteArray& sadrzaj) const;
    QByteArray citajFajl(const QString& relativno) const;

    std::unique_ptr<QTemporaryDir> folder;
    SkriptovaniDijalozi dijalozi;
};
