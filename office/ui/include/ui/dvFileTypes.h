// The kinds of files the viewer tells apart by extension, and the screen that shows each.
#pragma once

enum EDVA_FILE_TYPE : int {
    kDvaFileText = 0,
    kDvaFileXls = 1,
    kDvaFileDoc = 2,
    kDvaFileHwp = 4,
    kDvaFilePdf = 5,
    kDvaFilePpt = 6,
    kDvaFileDocx = 7,
    kDvaFileXlsx = 8,
    kDvaFilePptx = 9,
    kDvaFileImage = 11,
    kDvaFileZip = 12,
    kDvaFileProgram = 13,
    kDvaFileAudio = 14,
    kDvaFileVideo = 15,
    kDvaFileOtherPicture = 16,
    kDvaFileDrawing = 17,
    kDvaFileContact = 18,
    kDvaFileOther = 19,
    kDvaFileWebPage = 20,
};

enum EDVA_VIEW_TYPE : int {
    kDvaViewViewer = 0,
    kDvaViewWord = 1,
    kDvaViewSheet = 2,
    kDvaViewSlide = 3,
};
