/*
 * Opens the file chooser and the photo editor as dialogs that report back through a callback. Both
 * use `open`, which returns at once, so the caller continues while the dialog is up. Each dialog
 * deletes itself on closing and carries its callback inside the `finished` connection.
 */
#include "features/pets/photo/PetPhotoPresenter.h"

#include "features/pets/photo/PetPhotoEditorSheet.h"
#include "features/pets/photo/PetPhotoRequest.h"

#include <QtCore/QDir>
#include <QtCore/QStandardPaths>
#include <QtCore/QStringList>
#include <QtGui/QImageReader>
#include <QtWidgets/QFileDialog>

using namespace Qt::StringLiterals;

PetPhotoPresenter::~PetPhotoPresenter() = default;

void PetPhotoPresenter::chooseFile(QWidget *host, Chosen chosen)
{
    QString start = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (start.isEmpty())
        start = QDir::homePath();
    auto *dialog = new QFileDialog(host, chooserTitle(), start, imageFilter());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    // `finished` comes for accepting and cancelling alike, so the caller hears back either way. An
    // accepted dialog without a file counts as cancelled.
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, chosen = std::move(chosen)](int result) {
        const QStringList files = dialog->selectedFiles();
        if (result == QDialog::Accepted && !files.isEmpty())
            chosen(files.constFirst());
        else
            chosen(std::nullopt);
    });
    dialog->open();
}

void PetPhotoPresenter::openEditor(QWidget *host, const PetPhotoRequest &request, PetPhotoStore &photos,
                                   std::function<void()> closed)
{
    // The box is dereferenced unchecked, so the request must be an edit.
    auto *sheet = new PetPhotoEditorSheet(request.petID(), request.name(), request.box()->source(), photos, host);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    // Saved (the sheet closes itself) or cancelled: either way the request is done.
    QObject::connect(sheet, &QDialog::finished, sheet, [closed = std::move(closed)] { closed(); });
    sheet->open();
}

QString PetPhotoPresenter::chooserTitle()
{
    return u"Foto wählen"_s;
}

QString PetPhotoPresenter::imageFilter()
{
    QStringList patterns;
    const QList<QByteArray> formats = QImageReader::supportedImageFormats();
    // A format named "jpeg" becomes the pattern "*.jpeg"; the patterns are joined by spaces, as
    // Qt's name filters expect.
    for (const QByteArray &format : formats)
        patterns.append(u"*."_s + QString::fromLatin1(format).toLower());
    return u"Bilder ("_s + patterns.join(u' ') + u")"_s;
}
