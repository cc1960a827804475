#pragma once

// How alike two pictures of a window are, as a person judges it: a picture at n times the scale
// is first brought down to the other's size by averaging each n x n block of pixels, then the two
// are compared with the structural similarity index (SSIM) on their luminance.

#include <QImage>
#include <QRect>

#include <algorithm>
#include <cmath>
#include <vector>

namespace picturesimilarity {

/// The picture's luminance (Rec. 601 weights), one value in 0 .. 255 per pixel, row by row.
inline std::vector<double> luminance(const QImage &picture)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    std::vector<double> values;
    values.reserve(std::size_t(rgb.width()) * std::size_t(rgb.height()));
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            values.push_back(0.299 * qRed(line[x]) + 0.587 * qGreen(line[x]) + 0.114 * qBlue(line[x]));
    }
    return values;
}

/// The picture made factor times smaller, each pixel the mean of a factor x factor block (the
/// exact inverse of drawing every pixel as such a block). Remainders at the edges are dropped.
inline QImage shrunkBy(const QImage &picture, int factor)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    QImage small(rgb.width() / factor, rgb.height() / factor, QImage::Format_RGB32);
    const int count = factor * factor;
    for (int y = 0; y < small.height(); ++y) {
        auto *out = reinterpret_cast<QRgb *>(small.scanLine(y));
        for (int x = 0; x < small.width(); ++x) {
            int r = 0, g = 0, b = 0;
            for (int dy = 0; dy < factor; ++dy) {
                const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y * factor + dy));
                for (int dx = 0; dx < factor; ++dx) {
                    const QRgb p = line[x * factor + dx];
                    r += qRed(p);
                    g += qGreen(p);
                    b += qBlue(p);
                }
            }
            out[x] = qRgb((r + count / 2) / count, (g + count / 2) / count, (b + count / 2) / count);
        }
    }
    return small;
}

/// Luminance blurred with a Gaussian of sigma pixels (kernel to 3 sigma, edges clamped).
inline std::vector<double> blurred(const std::vector<double> &values, int width, int height, double sigma)
{
    if (sigma <= 0)
        return values;
    const int radius = int(std::ceil(3 * sigma));
    std::vector<double> kernel(2 * radius + 1);
    double total = 0;
    for (int i = -radius; i <= radius; ++i)
        total += kernel[i + radius] = std::exp(-i * i / (2 * sigma * sigma));
    for (double &k : kernel)
        k /= total;
    std::vector<double> across(values.size()), out(values.size());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            double v = 0;
            for (int i = -radius; i <= radius; ++i)
                v += kernel[i + radius] * values[std::size_t(y) * width + std::clamp(x + i, 0, width - 1)];
            across[std::size_t(y) * width + x] = v;
        }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            double v = 0;
            for (int i = -radius; i <= radius; ++i)
                v += kernel[i + radius] * across[std::size_t(std::clamp(y + i, 0, height - 1)) * width + x];
            out[std::size_t(y) * width + x] = v;
        }
    return out;
}

/// Mean SSIM of two pictures of one size over the 8 x 8 windows (step 1) that lie inside area:
/// 1 for identical pictures, near 0 for unrelated ones. Each window compares local mean, contrast
/// and structure, with the usual constants for 8-bit values (K1 = 0.01, K2 = 0.03). -1 if the
/// sizes differ or area holds no window.
inline double meanSsim(const QImage &a, const QImage &b, QRect area, double sigma = 0)
{
    constexpr int kWindow = 8;
    constexpr double kC1 = (0.01 * 255) * (0.01 * 255);
    constexpr double kC2 = (0.03 * 255) * (0.03 * 255);
    if (a.size() != b.size())
        return -1;
    area &= a.rect();
    const std::vector<double> la = blurred(luminance(a), a.width(), a.height(), sigma);
    const std::vector<double> lb = blurred(luminance(b), b.width(), b.height(), sigma);
    const int width = a.width();
    double sum = 0;
    int windows = 0;
    for (int top = area.top(); top + kWindow <= area.bottom() + 1; ++top) {
        for (int left = area.left(); left + kWindow <= area.right() + 1; ++left) {
            double meanA = 0, meanB = 0;
            for (int y = top; y < top + kWindow; ++y)
                for (int x = left; x < left + kWindow; ++x) {
                    meanA += la[std::size_t(y) * width + x];
                    meanB += lb[std::size_t(y) * width + x];
                }
            constexpr double n = kWindow * kWindow;
            meanA /= n;
            meanB /= n;
            double varA = 0, varB = 0, cov = 0;
            for (int y = top; y < top + kWindow; ++y)
                for (int x = left; x < left + kWindow; ++x) {
                    const double da = la[std::size_t(y) * width + x] - meanA;
                    const double db = lb[std::size_t(y) * width + x] - meanB;
                    varA += da * da;
                    varB += db * db;
                    cov += da * db;
                }
            varA /= n - 1;
            varB /= n - 1;
            cov /= n - 1;
            sum += ((2 * meanA * meanB + kC1) * (2 * cov + kC2))
                   / ((meanA * meanA + meanB * meanB + kC1) * (varA + varB + kC2));
            ++windows;
        }
    }
    return windows > 0 ? sum / windows : -1;
}

} // namespace picturesimilarity
