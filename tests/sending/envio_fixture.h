#pragma once

// What the send tests set up alike: the NF-e program's settings and folders in the test
// database's own folders with the stand-in named as the program, the files it leaves, the
// messages shown, and the DPEC justification typed.

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTest>

#include "Respostas.h"
#include "controls/JustificativaDPEC.h"
#include "nfe/ContratoNFe.h"
#include "platform/files/IniFile.h"
#include "platform/files/Paths.h"
#include "platform/widgets/ModalRunner.h"

namespace envio {

/// A file's bytes; none when it is missing.
inline QByteArray leArquivo(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

/// The NF-e program's settings and folders in the test database's settings and data folders,
/// `programa` named as the program.
struct PastasNFe
{
    QString config, leitura, retorno, danfe;
    explicit PastasNFe(const QString &programa)
    {
        config = Paths::settingsDir();
        const QDir dados(Paths::dataDir());
        leitura = dados.filePath(QStringLiteral("NFe/Leitura"));
        retorno = dados.filePath(QStringLiteral("NFe/Retorno"));
        danfe = dados.filePath(QStringLiteral("NFe/DANFE"));
        IniFile i = ini();
        i.writeString(nfe::kSecaoGeral, nfe::kPathLeitura, leitura);
        i.writeString(nfe::kSecaoGeral, nfe::kPathRetorno, retorno);
        i.writeString(nfe::kSecaoGeral, nfe::kPathDANFE, danfe);
        i.writeString(nfe::kSecaoWebService, nfe::kAmbiente, QStringLiteral("2"));
        IniFile cfg = configIni();
        cfg.writeString(nfe::kSecaoNFe, nfe::kChavePrograma, programa);
        cfg.writeString(nfe::kSecaoNFe, nfe::kEsperaNFeSegundos, QStringLiteral("60"));
    }
    IniFile ini() const { return IniFile(QDir(config).filePath(nfe::kIniPrograma)); }
    IniFile configIni() const { return IniFile(QDir(config).filePath(nfe::kConfigIni)); }
    /// What the stand-in ran, one line per verb.
    QString log() const
    {
        QString t;
        for (const QString &f : QDir(config).entryList({QStringLiteral("*.log")}, QDir::Files))
            t += QString::fromLatin1(leArquivo(QDir(config).filePath(f)));
        return t;
    }
};

/// The messages shown since the answers were last cleared, joined by " | ".
inline QString mostradas()
{
    QStringList t;
    for (const Respostas::Mensagem &m : Respostas::mostradas())
        t << m.texto();
    return t.join(QStringLiteral(" | "));
}

inline constexpr char kJustificativa[] = "SEFAZ DE ORIGEM FORA DO AR DESDE AS DEZ HORAS";

/// The next DPEC justification dialog: the justification typed over what it shows, "Prosseguir".
inline void digitaJustificativa()
{
    ModalRunner::enqueue([](QDialog *d) {
        auto *j = qobject_cast<TfmJustificativaDPEC *>(d);
        QVERIFY(j);
        j->mmJustificativa->selectAll();
        QTest::keyClick(j->mmJustificativa, Qt::Key_Delete);
        QTest::keyClicks(j->mmJustificativa, QString::fromLatin1(kJustificativa));
        QTest::mouseClick(j->btnProsseguir, Qt::LeftButton);
    });
}

} // namespace envio
