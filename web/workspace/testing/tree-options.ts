import { eliminationBoxHeight, type EliminationTreeOptionsInit } from '../elimination/layout';

/**
 * The discipline page's bracket options with single entries: column pitch W = 329, row pitch
 * H = 102, pair gap 16; a box's top-left is its raw point moved by (32, 24 + 10 + 5) = (32, 39).
 */
export const PAGE_TREE_OPTIONS: EliminationTreeOptionsInit = {
  boxWidth: 248,
  boxHeight: eliminationBoxHeight(1),
  columnGap: 81,
  labelGap: 10,
  labelHeight: 24,
  paddingTopBottom: 10,
  paddingLeftRight: 64,
  rowGap: 8,
  pairGap: 16,
  showLabels: true,
  labelTopPosition: true,
  clickEnabled: true,
  showUnannouncedCourts: true,
};
