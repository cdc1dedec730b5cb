/** The fields a caller may give; the sizes without a default must be there. */
export interface EliminationTreeOptionsInit {
  boxWidth: number;
  boxHeight: number;
  rowGap: number;
  columnGap: number;
  paddingTopBottom: number;
  paddingLeftRight: number;
  pairGap?: number | null;
  labelGap?: number | null;
  labelHeight?: number | null;
  centered?: boolean | null;
  showLoserBracket?: boolean | null;
  showWinnerBracket?: boolean | null;
  showLabels?: boolean | null;
  labelTopPosition?: boolean | null;
  fixedWidth?: boolean | null;
  doubleElimination?: boolean | null;
  directPlayoffs?: boolean | null;
  thirdPlaceMatch?: boolean | null;
  clickEnabled?: boolean | null;
  showUnannouncedCourts?: boolean | null;
}

/** Sizes in CSS pixels and switches of one bracket drawing. */
export class EliminationTreeOptions {
  boxWidth = 0;
  boxHeight = 0;
  rowGap = 0;
  columnGap = 0;
  paddingTopBottom = 0;
  paddingLeftRight = 0;
  pairGap = 16;
  labelGap = 30;
  labelHeight = 16;
  centered = false;
  showLoserBracket = true;
  showWinnerBracket = true;
  showLabels = true;
  labelTopPosition = true;
  fixedWidth = false;
  doubleElimination = false;
  directPlayoffs = false;
  thirdPlaceMatch = false;
  clickEnabled = true;
  showUnannouncedCourts = false;

  /** Absent and null fields keep their defaults. */
  static fromObject(init: EliminationTreeOptionsInit | EliminationTreeOptions): EliminationTreeOptions {
    const options = new EliminationTreeOptions();
    for (const [field, value] of Object.entries(init)) {
      if (value !== undefined && value !== null && field in options) (options as unknown as Record<string, unknown>)[field] = value;
    }
    return options;
  }
}

/** Box height for a team size: one name line of 17 px per player on 77 px of frame. */
export function eliminationBoxHeight(playersPerTeam: number | undefined | null): number {
  return 77 + 17 * Math.max(1, playersPerTeam ?? 1);
}
